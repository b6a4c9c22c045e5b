/*
 * Settles whether a line goes out and by which way: the log mode becomes a schedule, the schedule
 * yields a decision with a log flag, and that flag helps pick the route. Nothing is remembered
 * between calls, so the caller supplies the frame count and the comparison with the last line.
 */
#include "stickweaver/templates/delivery_rules.h"

#include "stickweaver/templates/number_text.h"

namespace sw {

DeliverySchedule deliverySchedule(int logMode) {
    switch (logMode) {
        case 0:
            return {true, false, 0};
        case 1:
            return {true, true, 0};
        case 2:
            return {true, false, kAlwaysLogPeriod};
        default:
            return {};
    }
}

std::optional<DeliveryDecision> decideDelivery(const DeliverySchedule& schedule,
                                               std::uint32_t activeFrames, bool changed) {
    if (!schedule.delivers) {
        return std::nullopt;
    }
    // Tested before changed, so in log mode 2 a line that changes on frame 240 goes once, logged,
    // as a resend. The zero check comes first because a modulo by zero is undefined.
    if (schedule.resendPeriod != 0 && activeFrames % schedule.resendPeriod == 0) {
        return DeliveryDecision{DeliveryCause::PeriodicResend, true};
    }
    if (!changed) {
        return std::nullopt;
    }
    return DeliveryDecision{DeliveryCause::LineChanged, schedule.changedLineLogged};
}

DeliveryRoute deliveryRoute(TextView line, bool forceExecute, bool logFlag) {
    if (forceExecute) {
        return {DeliveryWay::ForcedExecute, std::nullopt};
    }
    if (logFlag) {
        return {DeliveryWay::LoggedExecute, std::nullopt};
    }
    const std::size_t blank = line.find(' ');
    // "a 1 2" stops here at its second blank. With a single blank at the very end, the value text
    // below is empty.
    if (blank == TextView::npos || line.find(' ', blank + 1) != TextView::npos) {
        return {DeliveryWay::NotOneBlank, std::nullopt};
    }
    const std::optional<float> value = parseLeadingFloat(line.substr(blank + 1));
    if (!value) {
        return {DeliveryWay::ValueNotNumber, std::nullopt};
    }
    return {DeliveryWay::DirectSetCandidate, DirectSetCandidate{line.substr(0, blank), *value}};
}

std::optional<DirectSetCandidate> directSetShape(TextView line) {
    // Both flags are false to get past the two settings tests, leaving the line's shape alone to
    // decide.
    return deliveryRoute(line, false, false).candidate;
}

}  // namespace sw
