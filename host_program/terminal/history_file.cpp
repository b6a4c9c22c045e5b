/*
 * Loads and saves the console's history as text, one entry a line. Reading passes the file through
 * a LineReader into a bounded queue and decodes escapes only after libedit's marker; writing joins
 * the entries plainly, with neither marker nor escapes. Errors go to the ConsoleOutput, and a read
 * that breaks off still returns the entries gathered so far.
 */
#include "terminal/history_file.h"

#include <deque>
#include <iterator>

#include "console/line_reader.h"
#include "settings/atomic_file.h"
#include "terminal/line_history.h"

namespace host_program {
namespace {

const char* const kLibeditMarker = "_HiStOrY_V2_";

bool isOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// libedit's encoding writes blanks and backslashes as octal escapes ("\040").
std::string withoutEscapes(const std::string& line) {
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // All three digits must be there; an escape cut short by the line's end stays as it is.
        if (line[i] == '\\' && i + 3 < line.size() && isOctalDigit(line[i + 1]) &&
            isOctalDigit(line[i + 2]) && isOctalDigit(line[i + 3])) {
            // For "\040" this gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
            plain += static_cast<char>((line[i + 1] - '0') * 64 + (line[i + 2] - '0') * 8 +
                                       (line[i + 3] - '0'));
            i += 3;
        } else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '\\') {
            plain += '\\';
            ++i;
        } else {
            plain += line[i];
        }
    }
    return plain;
}

}  // namespace

std::vector<std::string> readHistory(const std::filesystem::path& file, ConsoleOutput& output) {
    // Only the newest lines are kept while reading: a long file costs time,
    // not memory.
    std::deque<std::string> lines;
    std::unique_ptr<LineReader> reader;
    std::string why;
    if (!openRegularLines(file, &reader, &why)) {
        output.error(file.string() + ": cannot read the history: " + why);
        return {};
    }
    bool libeditFormat = false;
    std::size_t number = 0;
    std::optional<InputLine> line;
    bool read = true;
    // With a null reader the loop is skipped and read stays true, so the result is empty without
    // an error.
    while (reader && (read = reader->next(&line, &why)) && line) {
        ++number;
        if (line->tooLong) {
            const auto place = output.at(file.string(), number);
            output.error(lineTooLongText() + "; it is left out of the history");
            continue;
        }
        // Only the first line can be the marker; the same text further down is an ordinary entry.
        if (number == 1 && line->text == kLibeditMarker) {
            libeditFormat = true;
            continue;
        }
        if (!line->text.empty()) {
            lines.push_back(libeditFormat ? withoutEscapes(line->text) : line->text);
        }
        // At most one line is added a turn, so dropping one keeps the limit.
        if (lines.size() > kHistoryLength) {
            lines.pop_front();
        }
    }
    if (!read) {
        // The line that failed was not counted yet, hence the + 1.
        const auto place = output.at(file.string(), number + 1);
        output.error("cannot read the history on: " + why);
    }
    return {std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end())};
}

bool writeHistory(const std::filesystem::path& file, const std::vector<std::string>& lines,
                  ConsoleOutput& output) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line + "\n";
    }
    std::string why;
    if (!replaceFileAtomically(file, bytes, &why)) {
        output.error("cannot save the history to " + file.string() + ": " + why);
        return false;
    }
    return true;
}

}  // namespace host_program
