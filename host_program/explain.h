#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/host_model.h"
#include "stickweaver/templates/controller_values.h"

namespace swhost {

// The settings that decide how a line is delivered, as the console holds them.
struct DeliverySettings {
    int logMode = 0;
    bool forceExecute = false;
    std::function<bool(const std::string&)> variableExists;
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

// Runs the same pipeline as the plug-in: substitution, command-line
// evaluation and the delivery rules. Uses (and overwrites) the host's own copy
// of the process-wide controller values.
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

// Whether the plug-in would act in a frame now, and why: asked of the same
// gate steps the plug-in's frame driver takes, in its order.
GateExplanation explainGate(const GateInputs& inputs);

// The explanation as console lines, aligned under short labels.
std::vector<std::string> explanationLines(const std::string& templateText,
                                          const std::string& valuesSource,
                                          const Explanation& explanation,
                                          const GateExplanation& gate);

}  // namespace swhost
