#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host_program {

// Where every line the host prints goes: plain standard streams in script
// mode, above the prompt when a terminal front end is active. Every line is
// passed through visibleText on its way, so no byte a user, a file or a
// plug-in wrote reaches the terminal as a command to it. Whether a line
// failed is not its business: the command that failed says so (see
// failure.h).
class ConsoleOutput {
public:
    using Writer = std::function<void(std::string_view line, bool isError)>;

    ConsoleOutput();

    void setWriter(Writer writer);

    void info(std::string_view line);
    // The one form of an error line, on the error stream: "error: ", the
    // place being run ("FILE:LINE: ") if any, then what failed and why.
    void error(std::string_view message);

    // Names the file and line being run for as long as it lives; the
    // innermost place is the one errors name.
    class Place {
    public:
        Place(ConsoleOutput& output, std::string where);
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
        ~Place();

    private:
        ConsoleOutput& output_;
    };
    [[nodiscard]] Place at(const std::string& file, std::size_t line);

private:
    std::string errorLine(std::string_view message) const;
    void write(std::string_view line, bool isError);

    Writer writer_;
    std::vector<std::string> places_;
};

// Writes straight to stdout / stderr, flushing each line so that both streams
// stay in order when they share one pipe.
void writeToStandardStreams(std::string_view line, bool isError);

// Writes line and a line end to stream and flushes it; a write that fails
// makes the host leave (see outputFailed).
void writeLineTo(std::FILE* stream, std::string_view line);

}  // namespace host_program
