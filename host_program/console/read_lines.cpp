#include "console/read_lines.h"

namespace host_program {

std::optional<InputLine> StoredLines::next(const std::function<bool()>&) {
    if (next_ == lines_.size()) {
        return std::nullopt;
    }
    return lines_[next_++];
}

LinesOutcome readLines(LineSource& reader, const std::string& name, ConsoleOutput& output,
                       const std::function<bool(const InputLine&, std::size_t number)>& onLine,
                       const std::function<bool()>& stop, TooLongLine tooLong) {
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
        if (line->tooLong && tooLong == TooLongLine::Skipped) {
            output.error(lineTooLongText() + "; it is not run");
            outcome.skipped = true;
            continue;
        }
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

}  // namespace host_program
