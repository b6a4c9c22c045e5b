/*
 * Checks which settings and history paths userFilesFrom picks and which notes it gives along with
 * them. It takes its environment and the user database's home through two callbacks, so the tests
 * feed it made-up values and the outcome does not hang on the machine they run on. A FilesCase
 * holds those inputs next to the expected answer; filesFor wraps the inputs in callbacks, and the
 * test bodies compare the returned UserFiles. The preprocessor picks one of two tests: a table of
 * XDG, HOME and database cases, or on Windows a check of APPDATA.
 */
#include "user_files.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace host_program {
namespace {

namespace fs = std::filesystem;

struct FilesCase {
    const char* what;
    // A name missing from the map stands for an unset variable, a name mapped to "" for one that
    // is set but empty. The table has both, since both must lead to the same fallback.
    std::map<std::string, std::string> environment;
    // nullopt means the user database knows no home folder either.
    std::optional<std::string> databaseHome;
    // nullopt here, as for history, expects that there is no such file at all, which is not the
    // same as an empty path.
    std::optional<fs::path> settings;
    std::optional<fs::path> history;
    // Compared as a whole vector, so wording, number and order of the notes all count; an empty
    // vector demands silence.
    std::vector<std::string> notes;
};

UserFiles filesFor(const FilesCase& c) {
    return userFilesFrom(
        [&c](const std::string& name) -> std::optional<std::string> {
            // A lookup with find keeps an absent name apart from an empty value: absent gives
            // nullopt, while "" comes back as a string that is present.
            const auto found = c.environment.find(name);
            return found != c.environment.end() ? std::optional(found->second) : std::nullopt;
        },
        [&c] { return c.databaseHome; });
}

#if !defined(_WIN32)
TEST(UserFiles, FollowTheXdgRulesAndSayWhereFilesGoWhenAPlaceIsMissing) {
    // Where HOME is usable the database home is "/db", which appears in no expected path, so a
    // result that preferred the database would fail. The rows that really fall back to the
    // database use "/home/db" instead.
    const FilesCase cases[] = {
        {"both base directories",
         {{"XDG_CONFIG_HOME", "/x/config"}, {"XDG_STATE_HOME", "/x/state"}, {"HOME", "/h"}},
         "/db",
         "/x/config/stickweaver/host.cfg",
         "/x/state/stickweaver/host.history",
         {}},
        {"HOME alone",
         {{"HOME", "/home/p"}},
         "/db",
         "/home/p/.config/stickweaver/host.cfg",
         "/home/p/.local/state/stickweaver/host.history",
         {}},
        {"empty variables count as unset",
         {{"XDG_CONFIG_HOME", ""}, {"XDG_STATE_HOME", ""}, {"HOME", "/home/p"}},
         "/db",
         "/home/p/.config/stickweaver/host.cfg",
         "/home/p/.local/state/stickweaver/host.history",
         {}},
        {"a relative XDG_CONFIG_HOME is ignored, and the player told",
         {{"XDG_CONFIG_HOME", "rel/config"}, {"HOME", "/home/p"}},
         "/db",
         "/home/p/.config/stickweaver/host.cfg",
         "/home/p/.local/state/stickweaver/host.history",
         {"XDG_CONFIG_HOME is 'rel/config', not an absolute path, so it is ignored (the XDG "
          "base directory rules ask for one)",
          "the settings file is /home/p/.config/stickweaver/host.cfg",
          "the history file is /home/p/.local/state/stickweaver/host.history"}},
        {"a relative XDG_STATE_HOME is ignored too",
         {{"XDG_STATE_HOME", "state"}, {"HOME", "/home/p"}},
         "/db",
         "/home/p/.config/stickweaver/host.cfg",
         "/home/p/.local/state/stickweaver/host.history",
         {"XDG_STATE_HOME is 'state', not an absolute path, so it is ignored (the XDG base "
          "directory rules ask for one)",
          "the settings file is /home/p/.config/stickweaver/host.cfg",
          "the history file is /home/p/.local/state/stickweaver/host.history"}},
        {"no HOME: the user database's home stands in",
         {},
         "/home/db",
         "/home/db/.config/stickweaver/host.cfg",
         "/home/db/.local/state/stickweaver/host.history",
         {"HOME is not set, so the home folder the user database gives stands in: /home/db",
          "the settings file is /home/db/.config/stickweaver/host.cfg",
          "the history file is /home/db/.local/state/stickweaver/host.history"}},
        {"a relative HOME is no home",
         {{"HOME", "."}},
         "/home/db",
         "/home/db/.config/stickweaver/host.cfg",
         "/home/db/.local/state/stickweaver/host.history",
         {"HOME is '.', not an absolute path, so the home folder the user database gives "
          "stands in: /home/db",
          "the settings file is /home/db/.config/stickweaver/host.cfg",
          "the history file is /home/db/.local/state/stickweaver/host.history"}},
        {"no home anywhere: no files, said so, and never the working folder",
         {},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {"HOME is not set, and the user database gives no home folder",
          "so this run keeps no settings file and no history (name a settings file with "
          "--config)"}},
        {"no home, but a configuration folder: no history",
         {{"XDG_CONFIG_HOME", "/x/config"}},
         std::nullopt,
         "/x/config/stickweaver/host.cfg",
         std::nullopt,
         {"HOME is not set, and the user database gives no home folder",
          "so this run keeps no history", "the settings file is /x/config/stickweaver/host.cfg"}},
        {"the base directories need no home",
         {{"XDG_CONFIG_HOME", "/x/config"}, {"XDG_STATE_HOME", "/x/state"}},
         std::nullopt,
         "/x/config/stickweaver/host.cfg",
         "/x/state/stickweaver/host.history",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UserFiles files = filesFor(c);
        EXPECT_EQ(files.settings, c.settings);
        EXPECT_EQ(files.history, c.history);
        EXPECT_EQ(files.notes, c.notes);
        if (c.settings) {
            // The old history place follows the settings folder, not the state folder: settings in
            // /x/config/stickweaver give /x/config/stickweaver/host.history, even though the
            // history itself is in /x/state/stickweaver. Without expected settings there is no
            // parent folder to derive it from, hence the condition.
            EXPECT_EQ(files.formerHistory, c.settings->parent_path() / "host.history")
                << "the history's old place, beside the settings";
        }
    }
}
#else
TEST(UserFiles, KeepBothFilesInAppData) {
    // filesFor reads nothing but the environment and the database home, so the expected fields
    // stay empty and the checks below spell out the paths.
    const FilesCase withAppData{"APPDATA",    {{"APPDATA", "C:\\Users\\p\\AppData\\Roaming"}},
                                std::nullopt, std::nullopt,
                                std::nullopt, {}};
    const UserFiles files = filesFor(withAppData);
    EXPECT_EQ(files.settings,
              fs::path("C:\\Users\\p\\AppData\\Roaming") / "stickweaver" / "host.cfg");
    EXPECT_EQ(files.history,
              fs::path("C:\\Users\\p\\AppData\\Roaming") / "stickweaver" / "host.history");
    EXPECT_TRUE(files.notes.empty());
    const FilesCase without{"no APPDATA", {}, std::nullopt, std::nullopt, std::nullopt, {}};
    const UserFiles none = filesFor(without);
    EXPECT_FALSE(none.settings);
    EXPECT_FALSE(none.history);
    // Without APPDATA both files are missing and one note must say something about it; its wording
    // is left open here.
    EXPECT_EQ(none.notes.size(), 1u);
}
#endif

}  // namespace
}  // namespace host_program
