#pragma once

#include <cstdint>

#include "stickweaver/templates/controller_values.h"

namespace sw {

// One controller's raw inputs in XInput's units: triggers 0 to 255, stick axes
// -32768 to 32767 with Y positive up and X positive right.
struct RawGamepad {
    std::uint8_t leftTrigger;
    std::uint8_t rightTrigger;
    std::int16_t leftX;
    std::int16_t leftY;
    std::int16_t rightX;
    std::int16_t rightY;
};

// The fifteen template values for one raw reading, in single precision. No
// dead zone or clamping: a stick resting slightly off centre reads non-zero.
ControllerReadings readingsFromGamepad(const RawGamepad& pad);

// One stick axis as -1 to 1: below zero divided by 32768, from zero up by
// 32767, so both ends reach exactly -1 and 1.
float axisValue(std::int16_t raw);

}  // namespace sw
