#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console_output.h"
#include "console/line_reader.h"

namespace host_program {

// How the reading of a file of lines ended.
struct LinesOutcome {
    std::size_t lastLine = 0;  // the number of the last line handed on or refused
    bool refused = false;      // a line too long or a read error ended it (reported)
    bool skipped = false;      // a line too long was left out (reported)
    bool stopped = false;      // the handler or the stop question ended it
};

// What a line over kMaxLineLength does to the reading.
enum class TooLongLine {
    Ends,     // reported, and the reading ends there
    Skipped,  // reported as not run, and the reading goes on
};

// Lines read already, handed on as a source.
class StoredLines final : public LineSource {
public:
    explicit StoredLines(const std::vector<InputLine>& lines) : lines_(lines) {}
    std::optional<InputLine> next(const std::function<bool()>& stopWaiting) override;
    const std::string& error() const override { return error_; }

private:
    const std::vector<InputLine>& lines_;
    std::size_t next_ = 0;
    std::string error_;
};

// The one way the host runs a stream of lines (scripts, exec, the settings
// file): each line goes to onLine with its number, and errors written
// meanwhile name NAME:LINE. A line longer than kMaxLineLength is reported
// there and, as tooLong says, ends the reading or is left out; a read error
// is reported and ends it. stop is asked before each line and while a read
// waits; onLine returns false to end early.
LinesOutcome readLines(LineSource& source, const std::string& name, ConsoleOutput& output,
                       const std::function<bool(const InputLine&, std::size_t number)>& onLine,
                       const std::function<bool()>& stop, TooLongLine tooLong = TooLongLine::Ends);

}  // namespace host_program
