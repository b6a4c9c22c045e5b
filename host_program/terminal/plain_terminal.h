#pragma once

#include <memory>

#include "terminal/terminal.h"

namespace host_program {

// The terminal for standard input on a terminal and standard output
// elsewhere (a pipe to tee, a file): the terminal driver edits and echoes the
// line, and nothing but the printed lines goes out, no prompt and no control
// sequence.
std::unique_ptr<Terminal> openPlainTerminal();

}  // namespace host_program
