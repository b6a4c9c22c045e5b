/*
 * Works out, in words, what a template becomes and whether the plug-in would act now.
 * explainTemplate has the template substituted and routed, completes the route with the host's
 * verdict and moves the result into an Explanation. Separately, gateVerdict puts the game state
 * into the form the gate asks for, and gateWords turns the gate's answer into text.
 * explanationLines joins both results for the console.
 */
#include "tools/explain.h"

#include <string_view>

#include "host/value_rule.h"
#include "stickweaver/templates/template_explanation.h"

namespace host_program {

Explanation explainTemplate(const std::string& templateText, const sw::ControllerReadings& values,
                            const DeliverySettings& settings) {
    sw::RouteSettings route;
    route.logMode = settings.logMode;
    route.forceExecute = settings.forceExecute;
    // Without a console to ask, no name is known.
    route.variableExists = [&settings](std::string_view name) {
        return settings.variable && settings.variable(std::string(name)).has_value();
    };
    sw::TemplateExplanation asked = sw::explainTemplate(templateText, values, route);
    // The verdict is worked out for a direct set alone, and has to be in the route before
    // delivery() puts the route into words. The variable is used without a nullopt check, which
    // relies on this route being chosen only for a name that variableExists accepted.
    if (asked.route.kind == sw::RouteKind::Direct) {
        const std::optional<VariableShape> variable = settings.variable(asked.route.name);
        asked.route.verdict =
            host::verdictAheadOfSet(asked.route.value, variable->kind, variable->limits);
    }
    Explanation out;
    out.substituted = std::move(asked.substituted);
    out.line = std::move(asked.line);
    out.delivered = asked.route.kind != sw::RouteKind::None;
    out.directSet = asked.route.kind == sw::RouteKind::Direct;
    out.logFlag = asked.route.logFlag;
    out.how = asked.route.delivery();
    return out;
}

GateExplanation gateWords(const sw::GateVerdict& verdict) {
    GateExplanation out{verdict.acts, {}};
    if (verdict.stepCount == 0) {
        return out;
    }
    // When the gate refuses, the last step is the one that stopped it, so the earlier ones are
    // left out.
    if (!verdict.acts) {
        out.why = sw::gateReasonText(verdict.steps[verdict.stepCount - 1]);
        return out;
    }
    for (std::size_t step = 0; step < verdict.stepCount; ++step) {
        out.why += (step == 0 ? "" : "; ") + std::string(sw::gateReasonText(verdict.steps[step]));
    }
    return out;
}

namespace {

// Answers the gate by method call, where GameStateAnswers holds plain values. It keeps a
// reference, so the inputs must outlive it, as they do in gateVerdict.
struct StateAnswers {
    const GateInputs& inputs;

    bool cameraPresent() const { return inputs.state.cameraPresent; }
    bool workWhileSpectating() const { return inputs.workWhileSpectating; }
    bool localCarPresent() const { return inputs.state.localCarPresent; }
};

}  // namespace

sw::GateVerdict gateVerdict(const GateInputs& inputs) {
    sw::GameStateAnswers answers;
    answers.freeplay = inputs.state.inFreeplay();
    answers.customTraining = inputs.state.inCustomTraining();
    answers.online = inputs.state.inOnlineGame();
    answers.replay = inputs.state.inReplay();
    answers.replayPlayback = inputs.replayPlayback;
    StateAnswers ask{inputs};
    return sw::activityGate(answers, ask);
}

GateExplanation explainGate(const GateInputs& inputs) {
    return gateWords(gateVerdict(inputs));
}

std::vector<std::string> explanationLines(const std::string& templateText,
                                          const std::string& valuesSource,
                                          const Explanation& explanation,
                                          const GateExplanation& gate) {
    std::vector<std::string> lines;
    // Each label is padded to 13 characters, the width checkLines also uses, so that the two
    // blocks explain prints line up.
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
