/*
 * Turns a delivery decision into sentences that say whether a line is executed as a console
 * command, set directly or not delivered, and why. explainChangedLine starts from a template and
 * its evaluated line, rules out the cases that deliver nothing, and has changedLineDelivery build
 * the delivery that explainDelivered then words. A caller that already holds a delivery or a skip
 * reason can enter at explainDelivered or explainSkipped. The schedule and the route come from the
 * delivery rules, so the wording here follows those decisions and makes only one of its own:
 * whether the variable exists.
 */
#include "stickweaver/templates/route_explanation.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "stickweaver/templates/console_names.h"
#include "stickweaver/templates/delivery_rules.h"

namespace sw {
namespace {

// The pipeline's texts may carry other character traits than std::string.
std::string_view plain(TextView text) {
    // The result borrows the bytes of text, so it must not outlive them.
    return {text.data(), text.size()};
}

// "%g" gives the same text in every standard library the pipeline is built
// with, the web build's among them.
std::string shortFloat(float value) {
    std::array<char, 64> text{};
    // Six significant digits at most: 0.12345678 reads "0.123457". Only the sentence is rounded;
    // the explanation's value field keeps the whole float.
    std::snprintf(text.data(), text.size(), "%g", static_cast<double>(value));
    return text.data();
}

// why is glued straight onto the fixed words, so each caller begins it with its own ": " or space.
RouteExplanation executed(bool logFlag, std::string_view why) {
    RouteExplanation out;
    out.kind = RouteKind::Command;
    out.logFlag = logFlag;
    out.reason = "executed as a console command";
    out.reason += why;
    return out;
}

// Kind, name and value keep their defaults; only the reason is filled in.
RouteExplanation nothing(std::string reason) {
    RouteExplanation out;
    out.reason = std::move(reason);
    return out;
}

std::string blanksText(TextView line) {
    // Only ' ' counts; a tab does not.
    const auto blanks = std::count(line.begin(), line.end(), ' ');
    return blanks == 0 ? std::string("no blank") : std::to_string(blanks) + " blanks";
}

RouteExplanation routeWords(const SlotDelivery& delivery, const VariableLookup& variableExists) {
    const bool logFlag = delivery.logFlag;
    switch (delivery.route.way) {
        case DeliveryWay::ForcedExecute:
            return executed(logFlag, ": " + std::string(kForceExecuteSetting) + " is on");
        case DeliveryWay::LoggedExecute:
            // Both causes arrive as LoggedExecute, so the cause alone tells a periodic resend from
            // a changed line that is logged.
            if (delivery.cause == DeliveryCause::PeriodicResend) {
                return executed(logFlag, " with the log flag: " + std::string(kLogModeSetting) +
                                             " 2 sends every line again every " +
                                             std::to_string(kAlwaysLogPeriod) + "th active frame");
            }
            return executed(logFlag, " with the log flag: " + std::string(kLogModeSetting) +
                                         " 1 logs every delivery");
        case DeliveryWay::NotOneBlank:
            return executed(logFlag, ": the line holds " + blanksText(delivery.line) +
                                         ", a direct set needs exactly one");
        case DeliveryWay::ValueNotNumber:
            return executed(logFlag, ": the value after the blank does not start with a number");
        case DeliveryWay::DirectSetCandidate:
            break;
    }
    // Only DirectSetCandidate leaves the switch, and the dereference relies on that route carrying
    // a candidate.
    const DirectSetCandidate& candidate = *delivery.route.candidate;
    const std::string_view name = plain(candidate.name);
    // With an empty lookup the check is passed over and the line is explained as a direct set. A
    // lookup that does not know the name turns it into a command.
    if (variableExists && !variableExists(name)) {
        return executed(logFlag, ": no console variable is named '" + std::string(name) + "'");
    }
    RouteExplanation out;
    out.kind = RouteKind::Direct;
    out.name = Text(candidate.name);
    out.value = candidate.value;
    out.reason = "direct set of " + std::string(name) + " to " + shortFloat(candidate.value) +
                 ": one blank, the value is a number, and the variable exists";
    return out;
}

// On which frames the log mode lets a line go.
std::string whenText(const DeliverySchedule& schedule) {
    // A period of zero means no resends, so only the change of the line is mentioned.
    if (schedule.resendPeriod != 0) {
        return " (when the line changes; every " + std::to_string(schedule.resendPeriod) +
               "th active frame it is executed with the log flag instead)";
    }
    return " (when the line changes)";
}

}  // namespace

RouteExplanation explainDelivered(const SlotDelivery& delivery, int logMode,
                                  const VariableLookup& variableExists) {
    RouteExplanation out = routeWords(delivery, variableExists);
    // Set after routeWords for commands and direct sets alike, since the timing depends on the log
    // mode and not on the route.
    out.when = whenText(deliverySchedule(logMode));
    return out;
}

RouteExplanation explainSkipped(TurnSkip why, int logMode) {
    switch (why) {
        case TurnSkip::EmptyTemplate:
            return nothing("nothing: the template is empty");
        case TurnSkip::PlayersOwnLine:
            return nothing(
                "never delivered: the template holds no controller variable and no implied "
                "multiplication");
        case TurnSkip::LogModeOutOfRange:
            return nothing(std::string("never delivered: ") + kLogModeSetting + " is " +
                           std::to_string(logMode) + ", outside 0 to 2");
        case TurnSkip::LineUnchanged:
            break;
    }
    // The timing goes into the reason itself here; the when field stays as it was.
    return nothing("not now: the line is the one last delivered" +
                   whenText(deliverySchedule(logMode)));
}

std::optional<SlotDelivery> changedLineDelivery(std::size_t slot, TextView line, int logMode,
                                                bool forceExecute) {
    const DeliverySchedule schedule = deliverySchedule(logMode);
    if (!schedule.delivers) {
        return std::nullopt;
    }
    // The cause is fixed to LineChanged, so this path never yields the periodic resend wording.
    const DeliveryDecision decision{DeliveryCause::LineChanged, schedule.changedLineLogged};
    return deliveryFor(slot, line, decision, forceExecute);
}

RouteExplanation explainChangedLine(TextView templateText, const Text* line,
                                    const RouteSettings& settings) {
    // The order matters: an empty template is reported as empty even when line is null too, and
    // line is dereferenced only after both checks.
    if (templateText.empty()) {
        return explainSkipped(TurnSkip::EmptyTemplate, settings.logMode);
    }
    if (line == nullptr) {
        return explainSkipped(TurnSkip::PlayersOwnLine, settings.logMode);
    }
    // Slot 0 merely fills the parameter: no sentence built from the delivery mentions its slot.
    const std::optional<SlotDelivery> delivery =
        changedLineDelivery(0, *line, settings.logMode, settings.forceExecute);
    if (!delivery) {
        return explainSkipped(TurnSkip::LogModeOutOfRange, settings.logMode);
    }
    return explainDelivered(*delivery, settings.logMode, settings.variableExists);
}

}  // namespace sw
