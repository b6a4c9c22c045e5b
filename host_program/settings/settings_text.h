#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host_program {

// A variable the host saves (a plug-in registered it with saveToConfig) and
// the value it has now.
struct SavedValue {
    std::string name;
    std::string value;
};

// The settings file after a save. The host owns only the values of the saved
// variables: the line that sets a variable last gets the value now, when it
// is a line whose only command sets it, with the line's other bytes (the
// blanks, a ';', a comment) and its line end kept; a saved variable whose
// last setting is anywhere else, or that has none, gets a line at the end,
// in the file's own line ends. Every other byte stays as it was: a
// byte-order mark, comments, blank lines, command lines, lines the host does
// not know, their order.
struct SettingsRewrite {
    std::string bytes;
    // A variable whose value could not be written, left as it was in the
    // file, and why.
    struct Unwritable {
        std::string name;
        std::string why;
    };
    std::vector<Unwritable> unwritable;
};

// settingGives(name, text) tells whether setting the variable to text gives
// the value it has now; such a line is kept byte for byte. file is the file's
// bytes as they stand ("" when there is none: the header comment goes first);
// its lines are read as the host reads them at start (text_lines.h,
// line_comment.h).
SettingsRewrite rewriteSettings(
    std::string_view file, const std::vector<SavedValue>& values,
    const std::function<bool(const std::string& name, const std::string& text)>& settingGives);

// The console line that sets name to value in *line; false, *err saying why,
// when the console could not read the value back (it holds a double quote
// or a line break, or the line would be over the length limit).
bool settingLine(const std::string& name, const std::string& value, std::string* line,
                 std::string* err);

// The first line of a settings file the host makes.
inline constexpr const char* kSettingsHeader =
    "# stickweaver-host settings: console lines, run at start; the host keeps the values of "
    "saved variables up to date";

}  // namespace host_program
