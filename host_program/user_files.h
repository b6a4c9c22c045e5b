#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host_program {

// Where an interactive run keeps the player's files when --config names no
// settings file. On POSIX, by the XDG base directory rules: the settings in
// $XDG_CONFIG_HOME/stickweaver/host.cfg (~/.config when it is not set), the
// history in $XDG_STATE_HOME/stickweaver/host.history (~/.local/state); a
// variable that holds a relative path is ignored, as the rules say. Without
// HOME the user database's home folder stands in. On Windows both files are
// in %APPDATA%\stickweaver.
struct UserFiles {
    std::optional<std::filesystem::path> settings;
    std::optional<std::filesystem::path> history;
    // Where the history was kept before it moved to the state folder (beside
    // the settings): a history found there and not yet in its new place is
    // carried over, so no line of it is lost.
    std::optional<std::filesystem::path> formerHistory;
    // What the player is told at start when a usual place is missing or
    // ignored, and where the files go instead.
    std::vector<std::string> notes;
};

// The value of an environment variable, nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
// The home folder the user database gives this user, if any.
using HomeLookup = std::function<std::optional<std::string>()>;

UserFiles userFilesFrom(const EnvironmentLookup& environment, const HomeLookup& databaseHome);

// The same from this process's environment and user database.
UserFiles defaultUserFiles();

}  // namespace host_program
