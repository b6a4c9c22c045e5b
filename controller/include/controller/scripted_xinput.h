#pragma once

#include <optional>
#include <vector>

#include "controller/xinput.h"

// The scripted provider of XInputGetState, for tests, benchmarks and fuzzers
// that drive the module's code in-process: each slot holds a gamepad the
// caller put there, or nothing, and every call is recorded. A program links
// it (library scripted_xinput) instead of the system's XInput or xinput_sdl.
namespace scripted_xinput {

void reset();
void plug(DWORD slot, const XINPUT_GAMEPAD& pad);
void unplug(DWORD slot);
// The slots asked for since the last reset, in order.
const std::vector<DWORD>& calls();
// Empties the record of calls but keeps its storage, so a caller that clears
// it every frame sees no allocation from it.
void forgetCalls();

}  // namespace scripted_xinput
