/*
 * Puts into words what a template would deliver and whether the plug-in would act right now.
 * explainTemplate substitutes the readings, asks the delivery rules for a log flag and, if there
 * is one, has describeRoute name the way and its reason; a refusal on that path returns early with
 * its reason in how. explainGate works independently and walks the gate steps up to the first
 * refusal. explanationLines joins both results, so a delivery can be described even while the gate
 * says no.
 */
#include "explain.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "stickweaver/templates/activity_gate.h"
#include "stickweaver/templates/console_names.h"
#include "stickweaver/templates/delivery_rules.h"
#include "stickweaver/templates/template_line.h"

namespace swhost {
namespace {

// %g keeps six significant digits and drops trailing zeros, so the float 0.1 reads "0.1" and not
// the longer digits it has once widened to double.
std::string shortFloat(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// How the plug-in's route for the line reads to a player, with its reason.
void describeRoute(const std::string& line, const DeliverySettings& settings, bool logFlag,
                   Explanation& out) {
    const std::string executed = "executed as a console command";
    const sw::DeliveryRoute route = sw::deliveryRoute(line, settings.forceExecute, logFlag);
    switch (route.way) {
        case sw::DeliveryWay::ForcedExecute:
            out.how = executed + ": " + sw::kForceExecuteSetting + " is on";
            return;
        case sw::DeliveryWay::LoggedExecute:
            out.how =
                executed + " with the log flag: " + sw::kLogModeSetting + " 1 logs every delivery";
            return;
        case sw::DeliveryWay::NotOneBlank: {
            // Counts spaces alone, for the message; the route has already been decided. "jump"
            // reads "no blank", "a b c" reads "2 blanks".
            const auto blanks = std::count(line.begin(), line.end(), ' ');
            out.how = executed + ": the line holds " +
                      (blanks == 0 ? std::string("no blank") : std::to_string(blanks) + " blanks") +
                      ", a direct set needs exactly one";
            return;
        }
        case sw::DeliveryWay::ValueNotNumber:
            out.how = executed + ": the value after the blank does not start with a number";
            return;
        case sw::DeliveryWay::DirectSetCandidate:
            break;
    }
    // Reached only for DirectSetCandidate, since the other cases return. The dereference relies on
    // the route carrying a candidate for that way; a new DeliveryWay needs its own returning case
    // above.
    const sw::DirectSetCandidate& candidate = *route.candidate;
    // Calling an empty std::function throws, so an unset variableExists is tested first and counts
    // as "no such variable": the line is then explained as executed.
    if (!settings.variableExists || !settings.variableExists(candidate.name)) {
        out.how = executed + ": no console variable is named '" + candidate.name + "'";
        return;
    }
    // directSet is set in this one place. With a candidate named x_scale, the value 0.5 and a
    // variable of that name, how starts "direct set of x_scale to 0.5".
    out.directSet = true;
    out.how = "direct set of " + candidate.name + " to " + shortFloat(candidate.value) +
              ": one blank, the value is a number, and the variable exists";
}

}  // namespace

Explanation explainTemplate(const std::string& templateText, const sw::ControllerReadings& values,
                            const DeliverySettings& settings) {
    Explanation out;
    if (templateText.empty()) {
        out.how = "nothing: the template is empty";
        return out;
    }
    // Has to come before yield, which substitutes from these process-wide values. They are not
    // restored afterwards, so the readings of the last explained template stay in place.
    sw::ControllerValues = values;
    sw::TemplateLine slotLine;
    const std::string* line = slotLine.yield(templateText);
    // Taken before the null test, so a template that yields no line can still show its substituted
    // text.
    out.substituted = slotLine.substituted();
    if (line == nullptr) {
        out.how =
            "never delivered: the template holds no controller variable and no implied "
            "multiplication";
        return out;
    }
    out.line = *line;
    // The delivery rules decide, asked about a changed line on an ordinary
    // frame and about an unchanged one on the frame that re-sends every line.
    const std::optional<bool> logFlag = sw::deliveryLogFlag(settings.logMode, 1, true);
    // An empty optional means no delivery at all, while a contained false means a delivery without
    // the log flag. Testing *logFlag here instead would report ordinary deliveries as refused.
    if (!logFlag) {
        out.how = std::string("never delivered: ") + sw::kLogModeSetting + " is " +
                  std::to_string(settings.logMode) + ", outside 0 to 2";
        return out;
    }
    out.delivered = true;
    out.logFlag = *logFlag;
    describeRoute(out.line, settings, *logFlag, out);
    // Tests whether there is an answer, not whether the flag is true: an answer for an unchanged
    // line on frame kAlwaysLogPeriod means the mode also re-sends lines that did not change.
    if (sw::deliveryLogFlag(settings.logMode, sw::kAlwaysLogPeriod, false)) {
        out.how += " (when the line changes; every " + std::to_string(sw::kAlwaysLogPeriod) +
                   "th active frame it is executed with the log flag instead)";
    } else {
        out.how += " (when the line changes)";
    }
    return out;
}

// The steps run in a fixed order: game state, camera, spectating rule and, if that rule asks for
// it, the local car. The first refusal decides the answer, so moving a step changes which reason
// the player sees when several would refuse.
GateExplanation explainGate(const GateInputs& inputs) {
    sw::GameStateAnswers answers;
    // The mode holds one value, so at most one of these four answers is true; in any other mode
    // all four are false. Playback is a separate input and can be true beside any of them.
    answers.freeplay = inputs.state.mode == host::GameMode::Freeplay;
    answers.customTraining = inputs.state.mode == host::GameMode::CustomTraining;
    answers.online = inputs.state.mode == host::GameMode::OnlineGame;
    answers.replay = inputs.state.mode == host::GameMode::Replay;
    answers.replayPlayback = inputs.replayPlayback;

    std::vector<std::string_view> reasons;
    // A refusal carries its own reason alone; the reasons gathered from earlier, passed steps are
    // dropped.
    const auto stop = [](std::string_view why) { return GateExplanation{false, std::string(why)}; };
    const sw::GateAnswer state = sw::stateGate(answers);
    if (!state.passes) {
        return stop(state.why);
    }
    reasons.push_back(state.why);
    const sw::GateAnswer camera = sw::cameraTest(inputs.state.cameraPresent);
    if (!camera.passes) {
        return stop(camera.why);
    }
    reasons.push_back(camera.why);
    const sw::SpectatingAnswer rule =
        sw::spectatingRule(inputs.workWhileSpectating, answers.online, answers.replay);
    if (rule.verdict == sw::SpectatingVerdict::Stop) {
        return stop(rule.why);
    }
    if (rule.verdict == sw::SpectatingVerdict::AskForLocalCar) {
        const sw::GateAnswer car = sw::spectatingWithLocalCar(inputs.state.localCarPresent);
        if (!car.passes) {
            return stop(car.why);
        }
        reasons.push_back(car.why);
    } else {
        reasons.push_back(rule.why);
    }
    GateExplanation acts{true, {}};
    for (const std::string_view reason : reasons) {
        // The separator goes in front of every reason but the first, so three passed steps read
        // "a; b; c".
        acts.why += (acts.why.empty() ? "" : "; ") + std::string(reason);
    }
    return acts;
}

std::vector<std::string> explanationLines(const std::string& templateText,
                                          const std::string& valuesSource,
                                          const Explanation& explanation,
                                          const GateExplanation& gate) {
    std::vector<std::string> lines;
    lines.push_back("template:    " + (templateText.empty() ? "(empty)" : templateText));
    lines.push_back("values from: " + valuesSource);
    if (!templateText.empty()) {
        lines.push_back("substituted: " + explanation.substituted);
    }
    // The line is empty when the template was empty or yielded nothing. A log mode outside 0 to 2
    // is refused later, after the line was stored, so the line is still shown then.
    if (!explanation.line.empty()) {
        lines.push_back("line:        " + explanation.line);
    }
    lines.push_back("acts now:    " + (gate.acts
                                           ? "yes: " + gate.why
                                           : "no: " + gate.why + "; nothing is delivered now"));
    lines.push_back("delivery:    " + explanation.how);
    return lines;
}

}  // namespace swhost
