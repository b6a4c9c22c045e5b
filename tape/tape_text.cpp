/*
 * Splits a text in memory into lines, feeds them to a TapeReader and gathers the runs, stopping at
 * the first error. The header and frame total are set only on success, so after false the tape may
 * hold just the runs before the damage.
 */
#include "tape/tape_text.h"

namespace tape {

bool readTapeText(std::string_view text, TapeText& tape, TapeDamage& damage,
                  TapeReader::Limits limits) {
    TapeReader reader(limits);
    tape = TapeText{};
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const bool ended = end != std::string_view::npos;
        std::string_view line = text.substr(0, end);
        // An unended last line takes all that is left, so the loop ends.
        text.remove_prefix(ended ? end + 1 : text.size());
        if (ended && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const TapeLine read = reader.read(line, ended);
        if (read.kind == TapeLine::Kind::Damaged) {
            damage = {lineNumber, read.error};
            return false;
        }
        if (read.kind == TapeLine::Kind::Frames) {
            tape.runs.push_back(read.run);
        }
    }
    if (std::string missing = reader.finish(); !missing.empty()) {
        damage = {lineNumber + 1, std::move(missing)};
        return false;
    }
    tape.header = reader.header();
    tape.frames = reader.frames();
    return true;
}

}  // namespace tape
