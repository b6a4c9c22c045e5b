#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "console_output.h"
#include "line_reader.h"

namespace swhost {

// How the reading of a file of lines ended.
struct LinesOutcome {
    std::size_t lastLine = 0;  // the number of the last line handed on or refused
    bool refused = false;      // a line too long or a read error ended it (reported)
    bool stopped = false;      // the handler or the stop question ended it
};

// The one way the host reads a file of lines (scripts, exec, the settings
// file): each line goes to onLine with its number, and errors written
// meanwhile name NAME:LINE. A line longer than kMaxLineLength and a read
// error are reported there and end the reading. stop is asked before each
// line and while a read waits; onLine returns false to end early.
LinesOutcome readLines(LineReader& reader, const std::string& name, ConsoleOutput& output,
                       const std::function<bool(const InputLine&, std::size_t number)>& onLine,
                       const std::function<bool()>& stop);

}  // namespace swhost
