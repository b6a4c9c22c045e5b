/*
 * Turns one raw gamepad reading into fifteen floats: axes are scaled first, then each scaled axis
 * is split into two one-sided values, so a direction can't disagree with its whole axis.
 */
#include "stickweaver/templates/controller_values.h"

namespace sw {

ControllerReadings ControllerValues;

namespace {

constexpr float kTriggerFull = 255.0f;
constexpr float kAxisBelowZero = 32768.0f;
constexpr float kAxisFromZeroUp = 32767.0f;

struct SplitAxis {
    float positive;
    float negative;
};

// At most one half is non-zero: -0.25 gives {0, 0.25}, and a centred axis gives 0 for both.
SplitAxis split(float axis) {
    return {axis > 0.0f ? axis : 0.0f, axis < 0.0f ? -axis : 0.0f};
}

}  // namespace

float axisValue(std::int16_t raw) {
    const float value = static_cast<float>(raw);
    // The 16-bit range reaches one step further below zero; dividing -32768 by 32767 would land
    // just past -1.
    return raw < 0 ? value / kAxisBelowZero : value / kAxisFromZeroUp;
}

ControllerReadings readingsFromGamepad(const RawGamepad& pad) {
    ControllerReadings r{};
    r.lt = static_cast<float>(pad.leftTrigger) / kTriggerFull;
    r.rt = static_cast<float>(pad.rightTrigger) / kTriggerFull;
    // Both triggers held equally cancel to 0; the left one alone, fully pressed, gives -1.
    r.bt = r.rt - r.lt;
    r.lslr = axisValue(pad.leftX);
    r.lsud = axisValue(pad.leftY);
    r.rslr = axisValue(pad.rightX);
    r.rsud = axisValue(pad.rightY);
    const SplitAxis leftVertical = split(r.lsud);
    const SplitAxis leftHorizontal = split(r.lslr);
    const SplitAxis rightVertical = split(r.rsud);
    const SplitAxis rightHorizontal = split(r.rslr);
    r.lsup = leftVertical.positive;
    r.lsdown = leftVertical.negative;
    r.lsright = leftHorizontal.positive;
    r.lsleft = leftHorizontal.negative;
    r.rsup = rightVertical.positive;
    r.rsdown = rightVertical.negative;
    r.rsright = rightHorizontal.positive;
    r.rsleft = rightHorizontal.negative;
    return r;
}

}  // namespace sw
