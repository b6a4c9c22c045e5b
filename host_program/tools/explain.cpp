#include "tools/explain.h"

#include <string_view>

#include "stickweaver/templates/activity_gate.h"
#include "stickweaver/templates/route_explanation.h"
#include "stickweaver/templates/template_line.h"

namespace host_program {
namespace {

// The host's lookup, or none: without one no name is known.
sw::RouteSettings routeSettings(const DeliverySettings& settings) {
    sw::RouteSettings route;
    route.logMode = settings.logMode;
    route.forceExecute = settings.forceExecute;
    route.variableExists = [&settings](std::string_view name) {
        return settings.variableExists && settings.variableExists(std::string(name));
    };
    return route;
}

}  // namespace

Explanation explainTemplate(const std::string& templateText, const sw::ControllerReadings& values,
                            const DeliverySettings& settings) {
    Explanation out;
    const std::string* line = nullptr;
    sw::TemplateLine slotLine;
    if (!templateText.empty()) {
        sw::ControllerValues = values;
        line = slotLine.yield(templateText);
        out.substituted = slotLine.substituted();
        out.line = line ? *line : std::string();
    }
    const sw::RouteExplanation route =
        sw::explainDelivery(templateText, line, routeSettings(settings));
    out.delivered = route.kind != sw::RouteKind::None;
    out.directSet = route.kind == sw::RouteKind::Direct;
    out.logFlag = route.logFlag;
    out.how = route.delivery();
    return out;
}

GateExplanation explainGate(const GateInputs& inputs) {
    sw::GameStateAnswers answers;
    answers.freeplay = inputs.state.mode == host::GameMode::Freeplay;
    answers.customTraining = inputs.state.mode == host::GameMode::CustomTraining;
    answers.online = inputs.state.mode == host::GameMode::OnlineGame;
    answers.replay = inputs.state.mode == host::GameMode::Replay;
    answers.replayPlayback = inputs.replayPlayback;

    std::vector<std::string_view> reasons;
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
    if (!explanation.line.empty()) {
        lines.push_back("line:        " + explanation.line);
    }
    lines.push_back("acts now:    " + (gate.acts
                                           ? "yes: " + gate.why
                                           : "no: " + gate.why + "; nothing is delivered now"));
    lines.push_back("delivery:    " + explanation.how);
    return lines;
}

}  // namespace host_program
