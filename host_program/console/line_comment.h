#pragma once

#include <string_view>

namespace host_program {

// The one comment rule of the lines a person writes: lines typed at the
// console and lines read from a file (a script, exec, the settings file). A
// line whose first byte that is not a blank is '#' is a comment whole, and
// "//" outside double quotes starts a comment that runs to the end of the
// line, so `aCommand1 "lt*2"  // boost` sets aCommand1 to "lt*2". The lines a
// plug-in executes never pass through it: they go to the host's console as
// they are.

// The part of line before its comment (the whole line when it has none,
// nothing for a '#' line). Blanks before the comment stay part of it.
std::string_view withoutComment(std::string_view line);

// True for lines that hold nothing to run: blank, or a comment.
bool isBlankOrComment(std::string_view line);

}  // namespace host_program
