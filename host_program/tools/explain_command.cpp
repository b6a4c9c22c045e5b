#include "tools/explain_command.h"

#include <exception>
#include <string>

#include "console/command_args.h"
#include "console/failure.h"
#include "stickweaver/templates/console_names.h"
#include "tools/controller_sample.h"
#include "tools/explain.h"

namespace host_program {
namespace {

int intValueOf(const host::HostModel& host, const char* name, int fallback) {
    const auto variable = host.findVariable(name);
    if (!variable) {
        return fallback;
    }
    try {
        return std::stoi(variable->value());
    } catch (const std::exception&) {
        return fallback;
    }
}

bool explain(Console& console, const std::function<bool()>& playbackRunning,
             const CommandArgs& args, std::string* err) {
    host::HostModel& host = console.host();
    if (args.empty()) {
        return fail(err, "usage: explain SLOT (1 to 9) | explain \"TEMPLATE\"");
    }
    std::string templateText;
    if (args.size() == 1 && args[0].size() == 1 && args[0][0] >= '1' && args[0][0] <= '9') {
        const std::string name = sw::templateSlotName(static_cast<std::size_t>(args[0][0] - '1'));
        const auto variable = host.findVariable(name);
        if (!variable) {
            return fail(err, "no variable " + name + ": is the plug-in loaded?");
        }
        templateText = variable->value();
    } else {
        templateText = joinWords(args);
    }
    const ControllerSample sample = sampleController(host);
    DeliverySettings settings;
    settings.logMode = intValueOf(host, sw::kLogModeSetting, 0);
    settings.forceExecute = intValueOf(host, sw::kForceExecuteSetting, 0) != 0;
    settings.variableExists = [&host](const std::string& name) {
        return host.findVariable(name) != nullptr;
    };
    const Explanation explanation = explainTemplate(templateText, sample.values, settings);
    GateInputs gate;
    gate.state = host.gameState();
    gate.replayPlayback = playbackRunning();
    gate.workWhileSpectating = intValueOf(host, sw::kWorkWhileSpectatingSetting, 0) != 0;
    for (const auto& line :
         explanationLines(templateText, sample.source, explanation, explainGate(gate))) {
        console.output().info(line);
    }
    return true;
}

}  // namespace

void registerExplainCommand(Console& console, std::function<bool()> playbackRunning) {
    console.addCommand("explain",
                       "Show what a template slot (1-9) or a quoted template does with the "
                       "controller now, and whether the plug-in acts now",
                       [&console, playbackRunning = std::move(playbackRunning)](
                           const CommandArgs& args, std::string* err) {
                           return explain(console, playbackRunning, args, err);
                       });
}

}  // namespace host_program
