/*
 * Runs a file's lines through the same console that runs exec, so files can nest. depth_ is shared
 * by the nested calls and limits them. A failed line does not end the run; the outcome is worked
 * out once reading has stopped.
 */
#include "console/file_runner.h"

#include "console/command_args.h"
#include "console/failure.h"
#include "console/interrupts.h"
#include "console/read_lines.h"

namespace host_program {
namespace {

constexpr int kMaxExecDepth = 16;

}  // namespace

void FileRunner::registerCommand() {
    console_.addCommand("exec", "Run the console lines of a file",
                        [this](const CommandArgs& args, std::string* err) {
                            return expectArgCount(args, 1, 1, "exec FILE", err) &&
                                   exec(args[0], err);
                        });
}

bool FileRunner::exec(const std::string& file, std::string* err) {
    // With 16 files already under way the next is refused, before it is opened.
    if (depth_ >= kMaxExecDepth) {
        return fail(err, "exec " + file + ": files run each other too deep (" +
                             std::to_string(kMaxExecDepth) + " levels)");
    }
    std::unique_ptr<LineReader> reader;
    std::string why;
    if (!openLines(file, &reader, &why)) {
        return fail(err, "exec " + file + ": cannot open it: " + why);
    }
    // Raised only after the file has opened, so the early returns above have nothing to undo.
    ++depth_;
    std::size_t firstFailure = 0;
    std::size_t lastLine = 0;
    const bool readToEnd = readLines(
        *reader, file, console_.output(),
        [&](const InputLine& line, std::size_t number) {
            // run comes first in the condition, so each line is executed even after a failure; 0
            // means no line has failed yet.
            if (!console_.run(line.text) && firstFailure == 0) {
                firstFailure = number;
            }
            return !leaving_();
        },
        [] { return workShouldStop(); }, TooLongLine::Ends, &lastLine);
    --depth_;
    // A stop request is tested first, then an unfinished read, then a failed line, so the message
    // names what ended the run ahead of a line that merely failed along the way.
    if (workShouldStop()) {
        return fail(err, "exec " + file + ": " + stopCause() + " stopped it at line " +
                             std::to_string(lastLine));
    }
    if (!readToEnd) {
        return fail(err, "exec " + file + ": stopped at line " + std::to_string(lastLine));
    }
    if (firstFailure != 0) {
        return fail(err, "exec " + file + ": line " + std::to_string(firstFailure) + " failed");
    }
    return true;
}

}  // namespace host_program
