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

DeliveryRoute deliveryRoute(TextView line, bool forceExecute, bool logFlag) {
    if (forceExecute) {
        return {DeliveryWay::ForcedExecute, std::nullopt};
    }
    if (logFlag) {
        return {DeliveryWay::LoggedExecute, std::nullopt};
    }
    const std::size_t blank = line.find(' ');
    if (blank == TextView::npos || line.find(' ', blank + 1) != TextView::npos) {
        return {DeliveryWay::NotOneBlank, std::nullopt};
    }
    const std::optional<float> value = parseLeadingFloat(line.substr(blank + 1));
    if (!value) {
        return {DeliveryWay::ValueNotNumber, std::nullopt};
    }
    return {DeliveryWay::DirectSetCandidate,
            DirectSetCandidate{Text(line.substr(0, blank)), *value}};
}

}  // namespace sw
