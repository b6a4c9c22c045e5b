#include <cstdlib>

#include "controller/xinput.h"
#include "stickweaver/stickweaver.h"
#include "stickweaver/templates/controller_values.h"

namespace {

constexpr int kAutoFind = -1;
constexpr DWORD kSlotCount = 4;
constexpr int kTriggerIdleMax = 10;
constexpr int kStickIdleMax = 5000;

bool readSlot(DWORD slot, XINPUT_STATE& state) {
    state = XINPUT_STATE{};
    return XInputGetState(slot, &state) == ERROR_SUCCESS;
}

// Small trigger pulls and stick drift must not steal the lock, so auto-find
// only wakes on clear movement; buttons never count.
bool isIdle(const XINPUT_GAMEPAD& pad) {
    // Widen before abs: -32768 has no 16-bit magnitude.
    const auto farFromCentre = [](SHORT axis) {
        return std::abs(static_cast<int>(axis)) > kStickIdleMax;
    };
    return pad.bLeftTrigger <= kTriggerIdleMax && pad.bRightTrigger <= kTriggerIdleMax &&
           !farFromCentre(pad.sThumbLX) && !farFromCentre(pad.sThumbLY) &&
           !farFromCentre(pad.sThumbRX) && !farFromCentre(pad.sThumbRY);
}

sw::RawGamepad rawFrom(const XINPUT_GAMEPAD& pad) {
    return {pad.bLeftTrigger, pad.bRightTrigger, pad.sThumbLX,
            pad.sThumbLY,     pad.sThumbRX,      pad.sThumbRY};
}

}  // namespace

void stickweaver::setControllerIndex(CVarManagerWrapper& manager, int slot) {
    // A host that lost the variable must not bring the plug-in down: skip the
    // write then, and auto-find simply runs again next frame.
    if (CVarWrapper index = manager.getCvar(sw::kControllerIndexSetting)) {
        index.setValue(slot);
    }
}

void stickweaver::pollController(std::shared_ptr<CVarManagerWrapper> manager) {
    const int index = *controllerIndex;
    XINPUT_STATE state;
    if (index == kAutoFind) {
        for (DWORD slot = 0; slot < kSlotCount; ++slot) {
            if (readSlot(slot, state) && !isIdle(state.Gamepad)) {
                // The taken slot is read from the next call on.
                setControllerIndex(*manager, static_cast<int>(slot));
                return;
            }
        }
        return;
    }
    if (!readSlot(static_cast<DWORD>(index), state)) {
        // Values stay frozen at the last good read.
        setControllerIndex(*manager, kAutoFind);
        return;
    }
    sw::ControllerValues = sw::readingsFromGamepad(rawFrom(state.Gamepad));
}
