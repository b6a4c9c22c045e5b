#include "stickweaver/templates/delivery_rules.h"

#include "stickweaver/templates/number_text.h"

namespace sw {

std::optional<bool> deliveryLogFlag(int logMode, std::uint32_t frameCounter, bool changed) {
    switch (logMode) {
        case 0:
            return changed ? std::optional<bool>(false) : std::nullopt;
        case 1:
            return changed ? std::optional<bool>(true) : std::nullopt;
        case 2:
            if (frameCounter % kAlwaysLogPeriod == 0) {
                return true;
            }
            return changed ? std::optional<bool>(false) : std::nullopt;
        default:
            return std::nullopt;
    }
}

DirectSetSplit splitDirectSet(const Text& line) {
    const std::size_t blank = line.find(' ');
    if (blank == Text::npos || line.find(' ', blank + 1) != Text::npos) {
        return {std::nullopt, DirectSetRefusal::NotOneBlank};
    }
    const std::optional<float> value = parseLeadingFloat(TextView(line).substr(blank + 1));
    if (!value) {
        return {std::nullopt, DirectSetRefusal::ValueNotNumber};
    }
    return {DirectSetCandidate{line.substr(0, blank), *value}, DirectSetRefusal::NotOneBlank};
}

}  // namespace sw
