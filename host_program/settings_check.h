#pragma once

#include <optional>
#include <string>

#include "console/console_output.h"

namespace host_program {

// stickweaver-host --check FILE [--known-variables FILE]: the findings of the
// templates a settings file sets, read without running it (no exec, no load;
// the last line that sets a slot counts). Each finding goes to output as
// "FILE:LINE:COLUMN: warning: NAME: sentence", COLUMN the 1-based byte in the
// file's line; a comment line "# check: accept NAME..." (or "// check: ...")
// just above a line accepts those findings for the template it sets. Errors
// go out as "error: FILE:LINE: ...". Returns 0 without findings, 1 with, 2
// when a file cannot be read or a line cannot be parsed.
int checkSettingsFile(const std::string& file, const std::optional<std::string>& knownVariables,
                      ConsoleOutput& output);

}  // namespace host_program
