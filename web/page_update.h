#pragma once

#include <cstdint>
#include <string_view>

#include "stickweaver/templates/controller_values.h"

// One update of the page, shared by the page's live controls
// (playground_bindings.cpp) and a tape playing (tape_bindings.cpp): both run
// the same frame, keep the same trace and answer in the same shape.
namespace web {

// The number the trace gives the next traced frame.
std::uint32_t nextTraceFrame();

// The page's frame with the values the plug-in holds: see sw_update.
// tracedBefore: a line the trace lists before the slots' deliveries in a
// traced frame (the plug-in's write of its controller index), or "".
const char* pageUpdate(const sw::ControllerReadings& readings, int forceExecute, int logMode,
                       int traceFrame, std::string_view tracedBefore);

}  // namespace web
