#pragma once

#include <optional>

#include "controller/xinput.h"
#include "stickweaver/templates/controller_values.h"

// The one place where XInput's gamepad becomes the pipeline's raw reading:
// the module's poll reads through it, and the host reads what the controller
// layer served through it too.
namespace sw {

inline RawGamepad rawGamepadOf(const XINPUT_GAMEPAD& pad) {
    return {pad.bLeftTrigger, pad.bRightTrigger, pad.sThumbLX,
            pad.sThumbLY,     pad.sThumbRX,      pad.sThumbRY};
}

// XInputGetState for a slot: the raw pad, or nullopt when the call fails (an
// empty slot, or a slot number outside 0 to 3, which the interface refuses).
inline std::optional<RawGamepad> readXInputSlot(int slot) {
    XINPUT_STATE state{};
    // A slot below zero becomes a number far above 3, which XInput refuses.
    if (XInputGetState(static_cast<DWORD>(slot), &state) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return rawGamepadOf(state.Gamepad);
}

}  // namespace sw
