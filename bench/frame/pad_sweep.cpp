/*
 * Derives a pad from the frame number alone: each control follows a straight line for 200 frames,
 * then starts again.
 */
#include "pad_sweep.h"

namespace {

constexpr std::size_t kSweepLength = 200;

BYTE triggerAt(int base, int step, int index) {
    return static_cast<BYTE>(base + step * index);
}

SHORT axisAt(int base, int step, int index) {
    return static_cast<SHORT>(base + step * index);
}

}  // namespace

XINPUT_GAMEPAD sweepPad(std::size_t frame) {
    // Every range below stays inside its type for 0 <= index < kSweepLength.
    const int index = static_cast<int>(frame % kSweepLength);
    XINPUT_GAMEPAD pad{};
    // At index 199 the triggers reach 219 and 31, still within a byte.
    pad.bLeftTrigger = triggerAt(20, 1, index);
    pad.bRightTrigger = triggerAt(230, -1, index);
    pad.sThumbLX = axisAt(-20000, 200, index);
    pad.sThumbLY = axisAt(1000, 150, index);
    pad.sThumbRX = axisAt(15000, -170, index);
    // Ends at 2000 + 140 * 199 = 29860, below the SHORT limit of 32767.
    pad.sThumbRY = axisAt(2000, 140, index);
    return pad;
}

XINPUT_GAMEPAD restingPad() {
    XINPUT_GAMEPAD pad{};
    pad.bLeftTrigger = 96;
    pad.bRightTrigger = 160;
    pad.sThumbLX = -12000;
    pad.sThumbLY = 9000;
    pad.sThumbRX = 7000;
    pad.sThumbRY = -15000;
    return pad;
}
