#pragma once

#include <optional>
#include <vector>

#include "controller/xinput.h"

// Stands in for XInput in tests: each slot holds a scripted gamepad or nothing.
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
