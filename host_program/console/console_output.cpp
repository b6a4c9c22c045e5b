#include "console/console_output.h"

#include "console/interrupts.h"
#include "console/visible_text.h"

#include <cerrno>
#include <cstdio>
#include <utility>

namespace host_program {

ConsoleOutput::ConsoleOutput() : writer_(writeToStandardStreams) {}

void ConsoleOutput::setWriter(Writer writer) {
    writer_ = std::move(writer);
}

void ConsoleOutput::info(std::string_view line) {
    writer_(visibleText(line), false);
}

void ConsoleOutput::error(std::string_view message) {
    std::string text = places_.empty() ? std::string() : places_.back() + ": ";
    text += message;
    writer_("error: " + visibleText(text), true);
}

ConsoleOutput::Place::Place(ConsoleOutput& output, std::string where) : output_(output) {
    output_.places_.push_back(std::move(where));
}

ConsoleOutput::Place::~Place() {
    output_.places_.pop_back();
}

ConsoleOutput::Place ConsoleOutput::at(const std::string& file, std::size_t line) {
    return Place(*this, file + ":" + std::to_string(line));
}

void writeToStandardStreams(std::string_view line, bool isError) {
    // Flush the other stream first so lines keep their order in a shared pipe.
    std::fflush(isError ? stdout : stderr);
    writeLineTo(isError ? stderr : stdout, line);
}

void writeLineTo(std::FILE* stream, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    if (std::fflush(stream) != 0 && errno == EPIPE) {
        outputLost();
    }
    std::clearerr(stream);
}

}  // namespace host_program
