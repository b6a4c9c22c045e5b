#include "tools/explain_command.h"

#include <string>

#include "console/command_args.h"
#include "console/failure.h"
#include "stickweaver/templates/console_names.h"
#include "tools/explain.h"

namespace host_program {
namespace {

// The settings as the plug-in reads them: a bound int or bool.
DeliverySettings consoleSettings(const host::HostModel& host) {
    DeliverySettings settings;
    if (const auto logMode = host.findVariable(sw::kLogModeSetting)) {
        settings.logMode = logMode->intValue();
    }
    if (const auto forceExecute = host.findVariable(sw::kForceExecuteSetting)) {
        settings.forceExecute = forceExecute->boolValue();
    }
    settings.variable = [&host](const std::string& name) -> std::optional<VariableShape> {
        const auto variable = host.findVariable(name);
        if (!variable) {
            return std::nullopt;
        }
        return VariableShape{variable->kind(), variable->limits()};
    };
    return settings;
}

bool explain(Console& console, FollowedPlugin& plugin, const CommandArgs& args, std::string* err) {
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
    const Explanation explanation =
        explainTemplate(templateText, plugin.values(), consoleSettings(host));
    for (const auto& line : explanationLines(templateText, plugin.valuesSource(), explanation,
                                             gateWords(plugin.gateNow()))) {
        console.output().info(line);
    }
    return true;
}

}  // namespace

void registerExplainCommand(Console& console, FollowedPlugin& plugin) {
    console.addCommand("explain",
                       "Show what a template slot (1-9) or a quoted template does with the "
                       "controller now, and whether the plug-in acts now",
                       [&console, &plugin](const CommandArgs& args, std::string* err) {
                           return explain(console, plugin, args, err);
                       });
}

}  // namespace host_program
