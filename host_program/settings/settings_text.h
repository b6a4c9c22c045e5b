#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/line_reader.h"

namespace host_program {

// A variable the host saves (a plug-in registered it with saveToConfig) and
// the value it has now.
struct SavedValue {
    std::string name;
    std::string value;
};

// The settings file after a save. The host owns only the values of the saved
// variables: each one's line (the last line whose only command sets it) gets
// the value now, with the line's other bytes and its line end kept; a saved
// variable without such a line gets one at the end, in the file's own line
// ends. Every other byte stays as it was: comments, blank lines, command
// lines, lines the host does not know, their order.
struct SettingsRewrite {
    std::string bytes;
    // The variables whose value the console could not read back, left as
    // they were in the file.
    std::vector<std::string> unwritable;
};

// settingGives(name, text) tells whether setting the variable to text gives
// the value it has now; such a line is kept byte for byte. lines is the file
// as it stands ("" when new: the header comment goes first).
SettingsRewrite rewriteSettings(
    const std::vector<InputLine>& lines, const std::vector<SavedValue>& values,
    const std::function<bool(const std::string& name, const std::string& text)>& settingGives);

// The console line that sets name to value, or nothing when the console
// cannot express the value (it holds a double quote or a line break).
std::optional<std::string> settingLine(const std::string& name, const std::string& value);

// The first line of a settings file the host makes.
inline constexpr const char* kSettingsHeader =
    "# stickweaver-host settings: console lines, run at start; the host keeps the values of "
    "saved variables up to date";

}  // namespace host_program
