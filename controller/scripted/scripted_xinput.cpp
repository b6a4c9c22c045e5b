/*
 * Answers XInputGetState from pads held in memory: plug and unplug edit the optional slots, and
 * each XInputGetState call is logged before it is answered from them. reset clears both pads and
 * log, forgetCalls the log alone.
 */
#include "controller/scripted_xinput.h"

#include <array>

namespace {

std::array<std::optional<XINPUT_GAMEPAD>, XUSER_MAX_COUNT> slots;
std::vector<DWORD> slotCalls;

}  // namespace

namespace scripted_xinput {

void reset() {
    slots.fill(std::nullopt);
    slotCalls.clear();
}

void plug(DWORD slot, const XINPUT_GAMEPAD& pad) {
    slots.at(slot) = pad;
}

void unplug(DWORD slot) {
    slots.at(slot).reset();
}

const std::vector<DWORD>& calls() {
    return slotCalls;
}

void forgetCalls() {
    slotCalls.clear();
}

}  // namespace scripted_xinput

extern "C" DWORD WINAPI XInputGetState(DWORD userIndex, XINPUT_STATE* state) {
    // Logged ahead of the checks, so rejected indexes and empty slots show up in calls() too.
    slotCalls.push_back(userIndex);
    if (state == nullptr || userIndex >= XUSER_MAX_COUNT) {
        return ERROR_BAD_ARGUMENTS;
    }
    const std::optional<XINPUT_GAMEPAD>& pad = slots[userIndex];
    if (!pad) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    state->dwPacketNumber = 0;
    state->Gamepad = *pad;
    return ERROR_SUCCESS;
}
