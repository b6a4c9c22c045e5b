#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_output.h"
#include "console/line_reader.h"
#include "console/text_lines.h"

namespace host_program {

// What a line over kMaxLineLength does to the reading.
enum class TooLongLine {
    Ends,     // reported, and the reading ends there
    Skipped,  // reported as not run, and the reading goes on
};

// The lines of a text held whole (see TextLines), handed on as a source.
class HeldLines final : public LineSource {
public:
    explicit HeldLines(std::string_view bytes) : lines_(bytes) {}
    bool next(std::optional<InputLine>* line, std::string* err,
              const std::function<bool()>& stopWaiting) override;

private:
    TextLines lines_;
};

// The one way the host runs a stream of lines (scripts, exec, the settings
// file): each line goes to onLine with its number, and errors written
// meanwhile name NAME:LINE. A line longer than kMaxLineLength is reported
// there and, as tooLong says, ends the reading or is left out; a read error
// is reported and ends it. stop is asked before each line and while a read
// waits; onLine returns false to end early. *lastLine is the number of the
// last line handed on or refused. Returns false when a line was refused or
// the source failed: what runs lines reports each failure as it comes (see
// failure.h).
bool readLines(LineSource& source, const std::string& name, ConsoleOutput& output,
               const std::function<bool(const InputLine&, std::size_t number)>& onLine,
               const std::function<bool()>& stop, TooLongLine tooLong, std::size_t* lastLine);

}  // namespace host_program
