#include "console_output.h"

#include <cstdio>
#include <utility>

namespace swhost {

ConsoleOutput::ConsoleOutput() : writer_(writeToStandardStreams) {}

void ConsoleOutput::setWriter(Writer writer) {
    writer_ = std::move(writer);
}

void ConsoleOutput::info(std::string_view line) {
    writer_(line, false);
}

void ConsoleOutput::error(std::string_view message) {
    if (countingPaused_ == 0) {
        ++errorCount_;
    }
    std::string line = "error: ";
    line += message;
    writer_(line, true);
}

void writeToStandardStreams(std::string_view line, bool isError) {
    std::FILE* stream = isError ? stderr : stdout;
    // Flush the other stream first so lines keep their order in a shared pipe.
    std::fflush(isError ? stdout : stderr);
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}  // namespace swhost
