#pragma once

#include <string>
#include <string_view>

namespace host_program {

// Text as the host shows it on a terminal, whoever wrote it (a settings
// file, a script, a plug-in, a file name): every byte that could drive the
// terminal or hide what follows is written as an escape. A control byte
// becomes \0, \r, \n or \xNN (a NUL would end a message early, ESC starts a
// terminal command); so does every byte of a C1 control (U+0080 to U+009F,
// which some terminals obey as ESC sequences) and every byte that is not part
// of well-formed UTF-8 (binary junk). A tab and well-formed UTF-8 stay as
// they are. This is the only place the host escapes text: ConsoleOutput
// passes every line through it, and the live view its rows.
std::string visibleText(std::string_view text);

// Whether visibleText would give text back as it is: printable ASCII and
// tabs only. Most lines are, and need no copy.
bool isVisibleAsIs(std::string_view text);

}  // namespace host_program
