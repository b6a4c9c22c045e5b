#include "script_runner.h"

#include "console/command_args.h"
#include "console/interrupts.h"
#include "console/read_lines.h"

namespace host_program {

int runScript(HostSession& session, LineReader& in, const ScriptSettings& settings) {
    ConsoleOutput& output = session.output();
    std::size_t firstError = 0;
    const LinesOutcome outcome = readLines(
        in, settings.name, output,
        [&](const InputLine& line, std::size_t number) {
            if (settings.echo && line.text.find_first_not_of(" \t") != std::string::npos) {
                output.info("> " + visibleText(line.text));
            }
            if (!session.console().run(line.text) && firstError == 0) {
                firstError = number;
                if (!settings.keepGoing) {
                    return false;
                }
            }
            return !session.quitRequested();
        },
        [] { return workShouldStop(); });
    const auto stopHere = [&](std::size_t line, const std::string& why) {
        const auto place = output.at(settings.name, line);
        output.error(why);
    };
    if (workShouldStop() && outcome.lastLine == 0) {
        output.error("the script does not run: " + stopCause());
        return stopExitCode();
    }
    if (workShouldStop()) {
        stopHere(outcome.lastLine, "the script stops: " + stopCause());
        return stopExitCode();
    }
    if (outcome.refused) {
        stopHere(outcome.lastLine, "the script stops here");
        return 1;
    }
    if (firstError == 0) {
        return 0;
    }
    stopHere(firstError, settings.keepGoing ? "first error of the script"
                                            : "the script stops at its first error");
    return 1;
}

}  // namespace host_program
