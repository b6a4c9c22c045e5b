/*
 * Works out the paths of the settings and history files and collects notes for the player when a
 * usual place is missing. defaultUserFiles supplies lookups into the real environment and user
 * database; userFilesFrom does the choosing with whatever lookups it is given, from APPDATA on
 * Windows and elsewhere from the XDG variables with the home folder behind them. A place that
 * cannot be found leaves its path empty. Only paths are built: no file is opened or created.
 */
#include "user_files.h"

#include <cstdlib>

#if !defined(_WIN32)
#include <pwd.h>
#include <unistd.h>
#endif

namespace host_program {
namespace {

namespace fs = std::filesystem;

const char* const kFolder = "stickweaver";
const char* const kSettingsName = "host.cfg";
const char* const kHistoryName = "host.history";

#if defined(_WIN32)
UserFiles windowsFiles(const EnvironmentLookup& environment) {
    UserFiles files;
    const auto appData = environment("APPDATA");
    if (!appData || appData->empty()) {
        files.notes.push_back(
            "APPDATA is not set, so this run keeps no settings file and no history (name a "
            "settings file with --config)");
        return files;
    }
    const fs::path folder = fs::path(*appData) / kFolder;
    files.settings = folder / kSettingsName;
    files.history = folder / kHistoryName;
    return files;
}
#else
// The folder a base directory variable names, when it is set to an absolute
// path; a relative one is ignored, and the player is told.
std::optional<fs::path> baseFolder(const EnvironmentLookup& environment, const std::string& name,
                                   std::vector<std::string>* notes) {
    const auto value = environment(name);
    // Unset and empty count the same and leave no note, as falling back to the home folder is
    // ordinary.
    if (!value || value->empty()) {
        return std::nullopt;
    }
    if (!fs::path(*value).is_absolute()) {
        notes->push_back(name + " is '" + *value +
                         "', not an absolute path, so it is ignored (the XDG base directory "
                         "rules ask for one)");
        return std::nullopt;
    }
    return fs::path(*value);
}

// HOME, or the user database's home folder when HOME is not set.
std::optional<fs::path> homeFolder(const EnvironmentLookup& environment,
                                   const HomeLookup& databaseHome,
                                   std::vector<std::string>* notes) {
    const auto home = environment("HOME");
    // An empty HOME is not an absolute path either, so it also falls through to the user database.
    if (home && fs::path(*home).is_absolute()) {
        return fs::path(*home);
    }
    const std::string why = !home || home->empty()
                                ? std::string("HOME is not set")
                                : "HOME is '" + *home + "', not an absolute path";
    const auto fromDatabase = databaseHome();
    if (fromDatabase && fs::path(*fromDatabase).is_absolute()) {
        notes->push_back(
            why + ", so the home folder the user database gives stands in: " + *fromDatabase);
        return fs::path(*fromDatabase);
    }
    // The sentence is left open: the caller asks for the home folder only when a base folder is
    // missing, so a file will lack a place and the note "so this run keeps ..." completes it.
    notes->push_back(why + ", and the user database gives no home folder");
    return std::nullopt;
}
#endif

}  // namespace

UserFiles userFilesFrom(const EnvironmentLookup& environment, const HomeLookup& databaseHome) {
#if defined(_WIN32)
    (void)databaseHome;
    return windowsFiles(environment);
#else
    UserFiles files;
    const auto configHome = baseFolder(environment, "XDG_CONFIG_HOME", &files.notes);
    const auto stateHome = baseFolder(environment, "XDG_STATE_HOME", &files.notes);
    std::optional<fs::path> home;
    // With both base folders given, HOME is not looked up, so a missing one causes no note.
    if (!configHome || !stateHome) {
        home = homeFolder(environment, databaseHome, &files.notes);
    }
    if (configHome || home) {
        // With XDG_CONFIG_HOME at /cfg the folder is /cfg/stickweaver; without it, a home of
        // /home/me gives /home/me/.config/stickweaver. The condition above ensures that home is
        // set whenever it is dereferenced.
        const fs::path folder = (configHome ? *configHome : *home / ".config") / kFolder;
        files.settings = folder / kSettingsName;
        // This lies beside the settings file, apart from files.history unless both base folders
        // are the same.
        files.formerHistory = folder / kHistoryName;
    }
    if (stateHome || home) {
        files.history =
            (stateHome ? *stateHome : *home / ".local" / "state") / kFolder / kHistoryName;
    }
    // Reached with a path missing only when the home folder was needed and not found; one base
    // variable can still have placed its own file.
    if (!files.settings || !files.history) {
        files.notes.push_back(std::string("so this run keeps ") +
                              (files.settings ? "no history"
                               : files.history
                                   ? "no settings file (name one with --config)"
                                   : "no settings file and no history (name a settings file with "
                                     "--config)"));
    }
    // Once a usual place is missing, the player is told where the files go.
    if (!files.notes.empty() && files.settings) {
        files.notes.push_back("the settings file is " + files.settings->string());
    }
    if (!files.notes.empty() && files.history) {
        files.notes.push_back("the history file is " + files.history->string());
    }
    return files;
#endif
}

UserFiles defaultUserFiles() {
    const auto environment = [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        // Copied into a string, since later changes to the environment may invalidate getenv's
        // pointer.
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto databaseHome = []() -> std::optional<std::string> {
#if defined(_WIN32)
        return std::nullopt;
#else
        long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        // sysconf gives -1 when it has no limit to report, and 16384 bytes are used then.
        std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
        passwd entry{};
        passwd* found = nullptr;
        // getpwuid_r returns 0 with found null when the user has no entry, so both are tested.
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
            found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') {
            return std::nullopt;
        }
        // pw_dir points into buffer, which is gone after the return, so the text is copied.
        return std::string(found->pw_dir);
#endif
    };
    return userFilesFrom(environment, databaseHome);
}

}  // namespace host_program
