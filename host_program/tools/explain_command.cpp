/*
 * Runs the explain command and supplies the host lookups that the check command also uses. explain
 * first lets templateArgument settle on a template, then combines the settings from the host with
 * the controller values and the gate verdict from the followed plug-in. It prints the explanation
 * and, for a template with text, the checker's lines after it. The settings are built anew on each
 * run, so they follow changes to variables and commands.
 */
#include "tools/explain_command.h"

#include <optional>
#include <set>
#include <string>

#include "console/command_args.h"
#include "console/failure.h"
#include "stickweaver/templates/console_names.h"
#include "tools/check_settings.h"
#include "tools/explain.h"
#include "tools/slot_argument.h"

namespace host_program {

// The settings as the plug-in reads them: a bound int or bool.
DeliverySettings consoleSettings(const host::HostModel& host) {
    // A setting whose variable is missing keeps its default: log mode 0, no forced execution.
    DeliverySettings settings;
    if (const auto logMode = host.findVariable(sw::kLogModeSetting)) {
        settings.logMode = logMode->intValue();
    }
    if (const auto forceExecute = host.findVariable(sw::kForceExecuteSetting)) {
        settings.forceExecute = forceExecute->boolValue();
    }
    // Looks the name up at each call and holds host by reference, so the settings must not outlive
    // the host.
    settings.variable = [&host](const std::string& name) -> std::optional<VariableShape> {
        const auto variable = host.findVariable(name);
        if (!variable) {
            return std::nullopt;
        }
        return VariableShape{variable->kind(), variable->limits()};
    };
    return settings;
}

sw::checker::CheckSettings consoleCheckSettings(const host::HostModel& host) {
    sw::checker::CheckSettings settings = checkSettings(consoleSettings(host).variable);
    std::set<std::string, std::less<>> commands;
    for (const host::HostModel::CommandInfo& command : host.commands()) {
        commands.insert(command.name);
    }
    // A line that names a console command runs it, as its author meant.
    settings.variableKnown = [variableKnown = settings.variableKnown,
                              commands = std::move(commands)](std::string_view name) {
        // The former variableKnown was captured before the assignment replaced it, so this call
        // reaches the variable lookup and not itself. The command names are a snapshot from when
        // the settings were built.
        return commands.count(name) != 0 || variableKnown(name);
    };
    return settings;
}

bool templateArgument(const host::HostModel& host, const CommandArgs& args,
                      std::string* templateText, std::string* err,
                      std::optional<std::size_t>* slot) {
    std::optional<std::size_t> number;
    // A single argument may be a slot number; several words are taken as template text without
    // asking, even when the first is a digit.
    if (args.size() == 1 && !slotArgument(args[0], &number, err)) {
        return false;
    }
    if (!number) {
        *templateText = joinWords(args);
        return true;
    }
    // Players count from 1: slot 3 gives index 2, which templateSlotName and the slot result use.
    const std::size_t index = *number - 1;
    const std::string name = sw::templateSlotName(index);
    const auto variable = host.findVariable(name);
    if (!variable) {
        return fail(err, "no variable " + name + ": is the plug-in loaded?");
    }
    *templateText = variable->value();
    if (slot != nullptr) {
        *slot = index;
    }
    return true;
}

namespace {

bool explain(Console& console, FollowedPlugin& plugin, const CommandArgs& args, std::string* err) {
    host::HostModel& host = console.host();
    if (args.empty()) {
        return fail(err, "usage: explain SLOT (1 to 9) | explain \"TEMPLATE\"");
    }
    std::string templateText;
    if (!templateArgument(host, args, &templateText, err)) {
        return false;
    }
    const DeliverySettings settings = consoleSettings(host);
    const Explanation explanation = explainTemplate(templateText, plugin.values(), settings);
    for (const auto& line : explanationLines(templateText, plugin.valuesSource(), explanation,
                                             gateWords(plugin.gateNow()))) {
        console.output().info(line);
    }
    if (templateText.empty()) {
        return true;
    }
    for (const auto& line :
         checkLines(sw::checker::checkTemplate(templateText, consoleCheckSettings(host)))) {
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
                           // The registered command keeps both references, so console and plugin
                           // must live as long as it can be run.
                           return explain(console, plugin, args, err);
                       });
}

}  // namespace host_program
