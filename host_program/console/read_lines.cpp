/*
 * Drives a line source, either a descriptor or a text already in memory, and gives each accepted
 * line to a handler under its number. Reports are written while the line's place is held, so they
 * name it.
 */
#include "console/read_lines.h"

namespace host_program {

// Text in memory neither fails nor waits, so the error and stop arguments go unused.
bool HeldLines::next(std::optional<InputLine>* line, std::string*, const std::function<bool()>&) {
    line->reset();
    if (const auto held = lines_.next()) {
        line->emplace();
        (*line)->tooLong = held->tooLong;
        // An over-long text is not copied, which keeps the rule that a tooLong line has empty
        // text.
        if (!held->tooLong) {
            (*line)->text = held->text;
        }
        (*line)->end = held->end;
    }
    return true;
}

bool readLines(LineSource& reader, const std::string& name, ConsoleOutput& output,
               const std::function<bool(const InputLine&, std::size_t number)>& onLine,
               const std::function<bool()>& stop, TooLongLine tooLong, std::size_t* lastLine) {
    bool clean = true;
    *lastLine = 0;
    for (;;) {
        if (stop && stop()) {
            return clean;
        }
        std::optional<InputLine> line;
        std::string readError;
        const bool read = reader.next(&line, &readError, stop);
        const std::size_t number = *lastLine + 1;
        if (!read) {
            const auto place = output.at(name, number);
            output.error("cannot read on: " + readError);
            *lastLine = number;
            return false;
        }
        if (!line) {
            return clean;
        }
        *lastLine = number;
        const auto place = output.at(name, number);
        if (line->tooLong && tooLong == TooLongLine::Skipped) {
            output.error(lineTooLongText() + "; it is not run");
            clean = false;
            continue;
        }
        if (line->tooLong) {
            output.error(lineTooLongText());
            return false;
        }
        if (!onLine(*line, number)) {
            return clean;
        }
    }
}

}  // namespace host_program
