/*
 * Registers the console's own commands, each a small lambda that passes its words to a helper or
 * answers directly. Listings read the host model at the time of the call, so commands and
 * variables added later show up too. Results go out as info lines, and refusals travel back
 * through err.
 */
#include "console/builtin_commands.h"

#include <algorithm>
#include <string>

#include "console/command_args.h"
#include "console/failure.h"

namespace host_program {
namespace {

// Takes two passes: the first finds the longest name, the second pads each name to that width plus
// two. With a longest name of 8, "help" gets 8 + 2 - 4 = 6 blanks. As width is at least each
// name's size, the unsigned subtraction cannot wrap.
bool printHelp(Console& console) {
    const auto commands = console.host().commands();
    std::size_t width = 0;
    for (const auto& command : commands) {
        width = std::max(width, command.name.size());
    }
    for (const auto& command : commands) {
        std::string line = command.name;
        line.append(width + 2 - command.name.size(), ' ');
        console.output().info(line + command.description);
    }
    return true;
}

bool printVariables(Console& console, const CommandArgs& args, std::string* err) {
    if (!expectArgCount(args, 0, 1, "cvarlist [PREFIX]", err)) {
        return false;
    }
    const std::string prefix = args.empty() ? "" : args[0];
    std::size_t shown = 0;
    for (const auto& variable : console.host().variables()) {
        // compare clips to the name's length, so a name shorter than the prefix simply differs; an
        // empty prefix matches every name.
        if (variable->name().compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        ++shown;
        std::string line = variable->name() + " = \"" + variable->value() + "\"";
        if (!variable->description().empty()) {
            line += "  " + variable->description();
        }
        console.output().info(line);
    }
    console.output().info(std::to_string(shown) + " variable" + (shown == 1 ? "" : "s"));
    return true;
}

}  // namespace

// The handlers hold console by reference, so it must outlive their registration.
void registerBuiltinCommands(Console& console) {
    console.addCommand("help", "List every command with a one-line description",
                       [&console](const CommandArgs&, std::string*) { return printHelp(console); });
    console.addCommand("cvarlist",
                       "List console variables (optionally those starting with a prefix)",
                       [&console](const CommandArgs& args, std::string* err) {
                           return printVariables(console, args, err);
                       });
    console.addCommand("echo", "Print the words that follow",
                       [&console](const CommandArgs& args, std::string*) {
                           console.output().info(joinWords(args));
                           return true;
                       });
    // Each lambda copies the pointer, not the loop variable, which is gone by the time the command
    // runs; the literals it points to last as long as the program.
    for (const char* name : {"clear", "live", "pause", "resume"}) {
        console.addCommand(
            name, "Only in the interactive console", [name](const CommandArgs&, std::string* err) {
                return fail(err, std::string(name) + " works only in the interactive console");
            });
    }
}

}  // namespace host_program
