#pragma once

#include "console/console.h"

namespace host_program {

// The console's own commands: help, cvarlist and echo; and clear, live,
// pause and resume, which answer that they need the interactive console
// until the interactive front end puts the real ones in their place.
void registerBuiltinCommands(Console& console);

}  // namespace host_program
