#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "console/console_output.h"

namespace host_program {

// The interactive console's history file: one line a line, oldest first.

// The history's newest lines, kHistoryLength at most. A missing file is an
// empty history; a line over the length limit is reported with FILE:LINE and
// left out. A file libedit wrote in its own encoding is read back as plain
// lines.
std::vector<std::string> readHistory(const std::filesystem::path& file, ConsoleOutput& output);

// Writes the lines in place of the file (see replaceFileAtomically); a
// failure is reported, and false returned.
bool writeHistory(const std::filesystem::path& file, const std::vector<std::string>& lines,
                  ConsoleOutput& output);

}  // namespace host_program
