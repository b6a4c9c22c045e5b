#include "console/file_runner.h"

#include "console/command_args.h"
#include "console/interrupts.h"
#include "console/read_lines.h"

namespace host_program {
namespace {

constexpr int kMaxExecDepth = 16;

}  // namespace

void FileRunner::registerCommand() {
    console_.addCommand("exec", "Run the console lines of a file", [this](const CommandArgs& args) {
        expectArgCount(args, 1, 1, "exec FILE");
        return exec(args[0]);
    });
}

bool FileRunner::exec(const std::string& file) {
    const std::string shown = visibleText(file);
    if (depth_ >= kMaxExecDepth) {
        return console_.fail("exec " + shown + ": files run each other too deep (" +
                             std::to_string(kMaxExecDepth) + " levels)");
    }
    OpenedLines opened = openLines(file);
    if (!opened.reader) {
        return console_.fail("exec " + shown + ": cannot open it: " + opened.error);
    }
    ++depth_;
    std::size_t firstFailure = 0;
    const LinesOutcome outcome = readLines(
        *opened.reader, shown, console_.output(),
        [&](const InputLine& line, std::size_t number) {
            if (!console_.run(line.text) && firstFailure == 0) {
                firstFailure = number;
            }
            return !leaving_();
        },
        [] { return workShouldStop(); });
    --depth_;
    if (outcome.stopped && workShouldStop()) {
        return console_.fail("exec " + shown + ": " + stopCause() + " stopped it at line " +
                             std::to_string(outcome.lastLine));
    }
    if (outcome.refused) {
        return console_.fail("exec " + shown + ": stopped at line " +
                             std::to_string(outcome.lastLine));
    }
    if (firstFailure != 0) {
        return console_.fail("exec " + shown + ": line " + std::to_string(firstFailure) +
                             " failed");
    }
    return true;
}

}  // namespace host_program
