/*
 * Passes each line through escaping to a replaceable writer, which starts as the standard streams.
 * Errors also carry the innermost entry of places_, a stack that Place objects push and pop. After
 * each line, write checks for a recorded output failure and reports it.
 */
#include "console/console_output.h"

#include "console/interrupts.h"
#include "console/visible_text.h"
#include "terminal/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <utility>

namespace host_program {

ConsoleOutput::ConsoleOutput() : writer_(writeToStandardStreams) {}

void ConsoleOutput::setWriter(Writer writer) {
    writer_ = std::move(writer);
}

void ConsoleOutput::info(std::string_view line) {
    if (isVisibleAsIs(line)) {
        write(line, false);
        return;
    }
    write(visibleText(line), false);
}

void ConsoleOutput::error(std::string_view message) {
    write(errorLine(message), true);
}

std::string ConsoleOutput::errorLine(std::string_view message) const {
    std::string text = places_.empty() ? std::string() : places_.back() + ": ";
    text += message;
    // Escapes place and message together, since a file name can hold odd bytes too; the result
    // reads like "error: a.cfg:3: why".
    return "error: " + visibleText(text);
}

void ConsoleOutput::write(std::string_view line, bool isError) {
    writer_(line, isError);
    // Said once, where it happened; the work under way then stops (see
    // outputFailed) and says so in its own words.
    if (const auto failure = takeWriteFailure()) {
        // Calls writer_ directly rather than write, so a failure of this line does not recurse.
        writer_(errorLine(*failure + "; the host saves its settings and leaves"), true);
    }
}

ConsoleOutput::Place::Place(ConsoleOutput& output, std::string where) : output_(output) {
    output_.places_.push_back(std::move(where));
}

// Removes the last entry, whichever it is, so places must end in the reverse order of their
// creation.
ConsoleOutput::Place::~Place() {
    output_.places_.pop_back();
}

// The caller must keep the result in a named variable; a discarded temporary would drop the place
// at once.
ConsoleOutput::Place ConsoleOutput::at(const std::string& file, std::size_t line) {
    return Place(*this, file + ":" + std::to_string(line));
}

void writeToStandardStreams(std::string_view line, bool isError) {
    // Flush the other stream first so lines keep their order in a shared pipe.
    std::fflush(isError ? stdout : stderr);
    writeLineTo(isError ? stderr : stdout, line);
}

void writeLineTo(std::FILE* stream, std::string_view line) {
    // Cleared so that an old error is not blamed on this write; if none is set afterwards, EIO
    // stands in.
    errno = 0;
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    if (std::fflush(stream) != 0 || std::ferror(stream) != 0) {
        outputFailed(errno != 0 ? errno : EIO, stream == stderr);
    } else if (const int closed = standardStreamClosedError(stream)) {
        outputFailed(closed, stream == stderr);
    }
    // The stream's error mark stays set until cleared and would make the next line look failed as
    // well.
    std::clearerr(stream);
}

}  // namespace host_program
