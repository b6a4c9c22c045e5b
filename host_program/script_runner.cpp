/*
 * Hands the script's lines to the session's console one by one and turns the way the run ended
 * into an exit code. The callback notes the first failing line and decides whether reading goes
 * on; the outcome is judged afterwards, a stop signal before a failed line, so an interrupted
 * script returns the signal's code even if a line had failed.
 */
#include "script_runner.h"

#include "console/interrupts.h"
#include "console/read_lines.h"

namespace host_program {

int runScript(HostSession& session, LineReader& in, const ScriptSettings& settings) {
    ConsoleOutput& output = session.output();
    std::size_t firstError = 0;
    std::size_t lastLine = 0;
    const bool readToEnd = readLines(
        in, settings.name, output,
        [&](const InputLine& line, std::size_t number) {
            if (settings.echo && line.text.find_first_not_of(" \t") != std::string::npos) {
                output.info("> " + line.text);
            }
            if (!session.console().run(line.text) && firstError == 0) {
                firstError = number;
                if (!settings.keepGoing) {
                    return false;
                }
            }
            return !session.quitRequested();
        },
        [] { return workShouldStop(); }, TooLongLine::Ends, &lastLine);
    const auto stopHere = [&](std::size_t line, const std::string& why) {
        // Must stay a named object: it has to live until output.error has run.
        const auto place = output.at(settings.name, line);
        output.error(why);
    };
    if (workShouldStop() && lastLine == 0) {
        // No line to name: the script as a whole.
        const ConsoleOutput::Place place(output, settings.name);
        output.error("the script does not run: " + stopCause());
        return stopExitCode();
    }
    if (workShouldStop()) {
        stopHere(lastLine, "the script stops: " + stopCause());
        return stopExitCode();
    }
    if (!readToEnd) {
        stopHere(lastLine, "the script stops here");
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
