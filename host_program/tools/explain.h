#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/host_model.h"
#include "stickweaver/templates/activity_gate.h"
#include "stickweaver/templates/controller_values.h"

namespace host_program {

// A console variable as a delivery meets it: its kind and limits decide what
// the host makes of a value set into it.
struct VariableShape {
    host::VariableKind kind = host::VariableKind::Text;
    host::VariableLimits limits;
};

// The settings that decide how a line is delivered, as the console holds them.
struct DeliverySettings {
    int logMode = 0;
    bool forceExecute = false;
    // The variable of that name, or nullopt when the console has none.
    std::function<std::optional<VariableShape>(const std::string&)> variable;
};

// What a template becomes with given controller values, and how the plug-in
// would deliver the line.
struct Explanation {
    std::string substituted;
    std::string line;
    bool delivered = false;  // false: the template never yields a delivery
    bool directSet = false;
    bool logFlag = false;  // with an executed line: the log flag it goes with
    std::string how;       // the delivery in words, with the reason
};

// Asks the plug-in's own frame (sw::explainTemplate) and says beforehand what
// the host would make of a direct set's value.
Explanation explainTemplate(const std::string& templateText, const sw::ControllerReadings& values,
                            const DeliverySettings& settings);

// What decides whether the plug-in acts in a frame, as the host sees it.
struct GateInputs {
    host::GameState state;
    bool replayPlayback = false;  // the host fired BeginState and no EndState since
    bool workWhileSpectating = false;
};

struct GateExplanation {
    bool acts = false;
    std::string why;
};

// The plug-in's own gate, asked with what the host knows of the game.
sw::GateVerdict gateVerdict(const GateInputs& inputs);

// A gate verdict in words: the reason that stopped it, or every reason that
// let the plug-in act.
GateExplanation gateWords(const sw::GateVerdict& verdict);

// Whether the plug-in would act in a frame now, and why: asked of the
// plug-in's own gate.
GateExplanation explainGate(const GateInputs& inputs);

// The explanation as console lines, aligned under short labels.
std::vector<std::string> explanationLines(const std::string& templateText,
                                          const std::string& valuesSource,
                                          const Explanation& explanation,
                                          const GateExplanation& gate);

}  // namespace host_program
