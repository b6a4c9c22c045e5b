/*
 * Compares tape frames and converts frames and rates to and from the forms a tape uses. The
 * functions share no state, and a rate stays a whole number of thousandths, so writing it as text
 * loses nothing.
 */
#include "tape/tape_frame.h"

#include <cmath>

namespace tape {

bool sameFrame(const Frame& a, const Frame& b) {
    if (!a || !b) {
        // Two absent frames are equal, while an absent one differs from a pad at rest with all
        // zeros.
        return a.has_value() == b.has_value();
    }
    return a->leftTrigger == b->leftTrigger && a->rightTrigger == b->rightTrigger &&
           a->leftX == b->leftX && a->leftY == b->leftY && a->rightX == b->rightX &&
           a->rightY == b->rightY;
}

std::string rateText(std::uint32_t rateThousandths) {
    std::string text = std::to_string(rateThousandths / 1000);
    std::uint32_t fraction = rateThousandths % 1000;
    if (fraction == 0) {
        return text;
    }
    // Three digits, then the trailing zeros go: 59940 is "59.94".
    std::string digits = std::to_string(1000 + fraction).substr(1);
    // The fraction is not zero here, so a digit to keep is found; 60005 becomes "60.005", its
    // inner zeros kept by the added 1000.
    digits.erase(digits.find_last_not_of('0') + 1);
    return text + "." + digits;
}

std::uint32_t rateThousandthsOf(double framesPerSecond) {
    const double thousandths = framesPerSecond * 1000.0;
    // Written so that NaN lands on the lowest rate too.
    if (!(thousandths > kMinRateThousandths)) {
        return kMinRateThousandths;
    }
    if (thousandths >= kMaxRateThousandths) {
        return kMaxRateThousandths;
    }
    // Both ends are clamped by now, so the rounded number fits.
    return static_cast<std::uint32_t>(std::lround(thousandths));
}

std::string frameText(const Frame& frame) {
    if (!frame) {
        return "-";
    }
    const PadReading& pad = *frame;
    return std::to_string(pad.leftTrigger) + ' ' + std::to_string(pad.rightTrigger) + ' ' +
           std::to_string(pad.leftX) + ' ' + std::to_string(pad.leftY) + ' ' +
           std::to_string(pad.rightX) + ' ' + std::to_string(pad.rightY);
}

}  // namespace tape
