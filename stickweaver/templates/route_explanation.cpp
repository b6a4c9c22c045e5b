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
    return {text.data(), text.size()};
}

// "%g" gives the same text in every standard library the pipeline is built
// with, the web build's among them.
std::string shortFloat(float value) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%g", static_cast<double>(value));
    return text.data();
}

RouteExplanation executed(bool logFlag, std::string_view why) {
    RouteExplanation out;
    out.kind = RouteKind::Command;
    out.logFlag = logFlag;
    out.reason = "executed as a console command";
    out.reason += why;
    return out;
}

RouteExplanation nothing(std::string reason) {
    RouteExplanation out;
    out.reason = std::move(reason);
    return out;
}

std::string blanksText(TextView line) {
    const auto blanks = std::count(line.begin(), line.end(), ' ');
    return blanks == 0 ? std::string("no blank") : std::to_string(blanks) + " blanks";
}

}  // namespace

RouteExplanation explainRoute(TextView line, bool logFlag, const RouteSettings& settings) {
    const DeliveryRoute route = deliveryRoute(line, settings.forceExecute, logFlag);
    switch (route.way) {
        case DeliveryWay::ForcedExecute:
            return executed(logFlag, ": " + std::string(kForceExecuteSetting) + " is on");
        case DeliveryWay::LoggedExecute:
            return executed(logFlag, " with the log flag: " + std::string(kLogModeSetting) +
                                         " 1 logs every delivery");
        case DeliveryWay::NotOneBlank:
            return executed(logFlag, ": the line holds " + blanksText(line) +
                                         ", a direct set needs exactly one");
        case DeliveryWay::ValueNotNumber:
            return executed(logFlag, ": the value after the blank does not start with a number");
        case DeliveryWay::DirectSetCandidate:
            break;
    }
    const DirectSetCandidate& candidate = *route.candidate;
    const std::string_view name = plain(candidate.name);
    if (settings.variableExists && !settings.variableExists(name)) {
        return executed(logFlag, ": no console variable is named '" + std::string(name) + "'");
    }
    RouteExplanation out;
    out.kind = RouteKind::Direct;
    out.name = candidate.name;
    out.value = candidate.value;
    out.reason = "direct set of " + std::string(name) + " to " + shortFloat(candidate.value) +
                 ": one blank, the value is a number, and the variable exists";
    return out;
}

RouteExplanation explainDelivery(TextView templateText, const Text* line,
                                 const RouteSettings& settings) {
    if (templateText.empty()) {
        return nothing("nothing: the template is empty");
    }
    if (line == nullptr) {
        return nothing(
            "never delivered: the template holds no controller variable and no implied "
            "multiplication");
    }
    // The delivery rules decide, asked about a changed line on an ordinary
    // frame and about an unchanged one on the frame that re-sends every line.
    const std::optional<bool> logFlag = deliveryLogFlag(settings.logMode, 1, true);
    if (!logFlag) {
        return nothing(std::string("never delivered: ") + kLogModeSetting + " is " +
                       std::to_string(settings.logMode) + ", outside 0 to 2");
    }
    RouteExplanation out = explainRoute(*line, *logFlag, settings);
    if (deliveryLogFlag(settings.logMode, kAlwaysLogPeriod, false)) {
        out.when = " (when the line changes; every " + std::to_string(kAlwaysLogPeriod) +
                   "th active frame it is executed with the log flag instead)";
    } else {
        out.when = " (when the line changes)";
    }
    return out;
}

}  // namespace sw
