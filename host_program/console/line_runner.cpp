/*
 * Pulls lines from a reader one at a time, numbers them from 1 and passes them to a handler until
 * the input ends, a line is refused or someone asks to stop. The outcome records which of these it
 * was.
 */
#include "line_runner.h"

namespace swhost {

LinesOutcome readLines(LineReader& reader, const std::string& name, ConsoleOutput& output,
                       const std::function<bool(const InputLine&, std::size_t number)>& onLine,
                       const std::function<bool()>& stop) {
    LinesOutcome outcome;
    for (;;) {
        if (stop && stop()) {
            outcome.stopped = true;
            return outcome;
        }
        std::optional<InputLine> line = reader.next(stop);
        const std::size_t number = outcome.lastLine + 1;
        if (!line) {
            if (!reader.error().empty()) {
                const auto place = output.at(name, number);
                output.error("cannot read on: " + reader.error());
                outcome.lastLine = number;
                outcome.refused = true;
            } else if (stop && stop()) {
                outcome.stopped = true;
            }
            return outcome;
        }
        outcome.lastLine = number;
        const auto place = output.at(name, number);
        if (line->tooLong) {
            output.error(lineTooLongText());
            outcome.refused = true;
            return outcome;
        }
        if (!onLine(*line, number)) {
            outcome.stopped = true;
            return outcome;
        }
    }
}

}  // namespace swhost
