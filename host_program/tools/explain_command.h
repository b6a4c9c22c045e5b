#pragma once

#include <functional>

#include "console/console.h"

namespace host_program {

// explain SLOT | explain "TEMPLATE": what a template does with the
// controller now, and whether the plug-in acts now. playbackRunning says
// whether the host's replay playback runs (the gate needs it).
void registerExplainCommand(Console& console, std::function<bool()> playbackRunning);

}  // namespace host_program
