/*
 * Decides whether a pad is at rest for auto-find: both triggers and all four stick axes must stay
 * within their limits, so an axis at -5000 is idle and one at -5001 is not.
 */
#include "stickweaver/templates/pad_choice.h"

#include <cstdlib>

namespace sw {

bool padIsIdle(const RawGamepad& pad) {
    // Widened before abs: -32768 has no 16-bit magnitude.
    const auto farFromCentre = [](std::int16_t axis) {
        return std::abs(static_cast<int>(axis)) > kStickIdleMax;
    };
    return pad.leftTrigger <= kTriggerIdleMax && pad.rightTrigger <= kTriggerIdleMax &&
           !farFromCentre(pad.leftX) && !farFromCentre(pad.leftY) && !farFromCentre(pad.rightX) &&
           !farFromCentre(pad.rightY);
}

}  // namespace sw
