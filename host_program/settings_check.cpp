/*
 * Checks the templates a settings file sets without running its lines. SettingsReading takes the
 * lines in order and keeps, for each slot, the text of the last line that sets it, the file column
 * of each byte and the finding names accepted above it. The texts then go to checkSlots together,
 * and a finding's position is turned back into a file column through the slot's columns. A
 * known-variables file, when given, is read first and supplies the variables' shapes to the check.
 */
#include "settings_check.h"

#include <algorithm>
#include <array>
#include <memory>
#include <sstream>
#include <vector>

#include "console/console.h"
#include "console/line_comment.h"
#include "console/read_lines.h"
#include "host/console_line.h"
#include "stickweaver/checker/template_check.h"
#include "stickweaver/templates/console_names.h"
#include "tools/check_settings.h"
#include "web/known_variables.h"

namespace host_program {
namespace {

constexpr int kNoFindings = 0;
constexpr int kFindings = 1;
// Takes precedence over kFindings: findings may have been printed, but they cover only what could
// be read.
constexpr int kUnusable = 2;

// A slot as the file's last line that sets it sets it.
struct SlotLine {
    std::size_t line = 0;  // 0: the file does not set the slot
    std::string templateText;
    // Runs parallel to templateText: slotValue() adds to both together, so an index into one is an
    // index into the other.
    std::vector<std::size_t> columns;  // of each template byte in the file's line, 0-based
    std::vector<std::string> accepted;
};

// "# check: accept NAME NAME" or "// check: accept NAME, NAME"; nullopt for
// any other line.
std::optional<std::vector<std::string>> acceptedNames(const std::string& text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) {
        return std::nullopt;
    }
    std::string_view rest(text);
    rest.remove_prefix(start);
    // "#" drops one byte and "//" two; any other start drops the whole text, so the search below
    // finds nothing and the line gives nullopt.
    rest.remove_prefix(rest.substr(0, 1) == "#" ? 1 : rest.substr(0, 2) == "//" ? 2 : rest.size());
    const std::size_t word = rest.find_first_not_of(" \t");
    constexpr std::string_view kAccept = "check: accept";
    if (word == std::string_view::npos || rest.substr(word, kAccept.size()) != kAccept) {
        return std::nullopt;
    }
    // For "# check: accept a, b" this leaves " a, b"; the comma becomes a blank and the split
    // gives "a" and "b". With no names the result is an empty list, not nullopt.
    std::string names(rest.substr(word + kAccept.size()));
    std::replace(names.begin(), names.end(), ',', ' ');
    std::istringstream split(names);
    std::vector<std::string> out;
    for (std::string name; split >> name;) {
        out.push_back(name);
    }
    return out;
}

// The value the host would give the slot: its words joined by one blank, each
// byte's column kept; a joining blank stands where the next word starts.
SlotLine slotValue(const std::vector<std::string>& words,
                   const std::vector<std::vector<std::size_t>>& sources, std::size_t line) {
    SlotLine slot;
    slot.line = line;
    // Starts at 1 because words[0] is the slot's name. For "x a  bc" the value is "a bc" with the
    // columns 2, 5, 5, 6: the joining blank shares column 5 with the b.
    for (std::size_t w = 1; w < words.size(); ++w) {
        // A word without bytes has no column of its own, so the blank before it takes the last
        // column of the previous word, or 0 when that one is empty too.
        const std::size_t firstColumn = sources[w].empty()
                                            ? (sources[w - 1].empty() ? 0 : sources[w - 1].back())
                                            : sources[w].front();
        if (w > 1) {
            slot.templateText += ' ';
            slot.columns.push_back(firstColumn);
        }
        slot.templateText += words[w];
        slot.columns.insert(slot.columns.end(), sources[w].begin(), sources[w].end());
    }
    return slot;
}

// Carries the state from line to line, so lines must be given in file order: a later setting
// replaces an earlier one, and accepted names wait for the line below them. It holds output and
// file by reference, and both must outlive it.
class SettingsReading {
public:
    SettingsReading(ConsoleOutput& output, const std::string& file)
        : output_(output), file_(file) {}

    bool take(const InputLine& line, std::size_t number) {
        // Leaves pendingAccepted_ standing, so several accept comments in a row add up, and a
        // blank line or another comment may come between them and the setting.
        if (isBlankOrComment(line.text)) {
            if (auto names = acceptedNames(line.text)) {
                pendingAccepted_.insert(pendingAccepted_.end(), names->begin(), names->end());
            }
            return true;
        }
        // Read as the host reads the settings file: a comment is no part of a value.
        host::ConsoleLineSources sources;
        const host::ConsoleLine parsed =
            host::splitConsoleLine(withoutComment(line.text), &sources);
        // Reading goes on after such a line, so that later ones are reported in the same run;
        // unusable_ keeps the failure for the return code.
        if (parsed.unterminatedQuote) {
            const ConsoleOutput::Place place = output_.at(file_, number);
            output_.error("unterminated quote: the host runs nothing of this line");
            unusable_ = true;
        }
        for (std::size_t c = 0; c < parsed.commands.size(); ++c) {
            const std::vector<std::string>& words = parsed.commands[c];
            for (std::size_t slot = 0; slot < sw::kTemplateSlots; ++slot) {
                // A slot's name without a value sets nothing here. A match replaces the whole
                // SlotLine, so the columns and accepted names of an earlier setting go with its
                // text.
                if (words.size() >= 2 && words.front() == sw::templateSlotName(slot)) {
                    slots_[slot] = slotValue(words, sources[c], number);
                    slots_[slot].accepted = pendingAccepted_;
                }
            }
        }
        // Cleared only after all of the line's commands, so each slot the line sets gets the
        // names. A line that sets no slot clears them too, which keeps them from reaching a
        // setting further down.
        pendingAccepted_.clear();
        return true;
    }

    bool unusable() const { return unusable_; }
    const std::array<SlotLine, sw::kTemplateSlots>& slots() const { return slots_; }

private:
    ConsoleOutput& output_;
    const std::string& file_;
    std::array<SlotLine, sw::kTemplateSlots> slots_;
    std::vector<std::string> pendingAccepted_;
    bool unusable_ = false;
};

// Every line of a file, or false having said why it could not be read.
bool readFile(const std::string& file, ConsoleOutput& output,
              const std::function<bool(const InputLine&, std::size_t)>& onLine) {
    std::unique_ptr<LineReader> reader;
    std::string err;
    if (!openLines(file, &reader, &err)) {
        output.error("cannot open " + file + ": " + err);
        return false;
    }
    std::size_t last = 0;
    return readLines(
        *reader, file, output, onLine, [] { return false; }, TooLongLine::Ends, &last);
}

// The known variables' file, one entry a line in the shape the playground's
// list takes.
bool readKnown(const std::string& file, ConsoleOutput& output, web::KnownVariables* known) {
    std::string entries;
    std::vector<std::size_t> fileLines;  // the file's line of each entry
    if (!readFile(file, output, [&entries, &fileLines](const InputLine& line, std::size_t number) {
            if (!isBlankOrComment(line.text)) {
                entries += line.text + "\n";
                fileLines.push_back(number);
            }
            return true;
        })) {
        return false;
    }
    web::KnownVariableError error;
    std::optional<web::KnownVariables> read = web::readKnownVariables(entries, error);
    if (!read) {
        const std::size_t line = error.line < fileLines.size() ? fileLines[error.line] : 0;
        const ConsoleOutput::Place place = output.at(file, line);
        output.error(error.text);
        return false;
    }
    *known = std::move(*read);
    return true;
}

sw::checker::CheckSettings knownSettings(const std::optional<web::KnownVariables>& known) {
    if (!known) {
        return {};
    }
    // The lookup refers to known without copying it, so known must live as long as the settings
    // returned here are used.
    return checkSettings([&known](const std::string& name) -> std::optional<VariableShape> {
        const auto found = known->find(name);
        if (found == known->end()) {
            return std::nullopt;
        }
        return VariableShape{found->second.kind, found->second.limits};
    });
}

}  // namespace

int checkSettingsFile(const std::string& file, const std::optional<std::string>& knownVariables,
                      ConsoleOutput& output) {
    std::optional<web::KnownVariables> known;
    if (knownVariables) {
        // A value in known means that a file was given, even one without entries; an empty
        // optional makes knownSettings() return the default settings.
        known.emplace();
        if (!readKnown(*knownVariables, output, &*known)) {
            return kUnusable;
        }
    }
    SettingsReading reading(output, file);
    const bool read = readFile(file, output, [&reading](const InputLine& line, std::size_t number) {
        return reading.take(line, number);
    });
    std::array<std::string, sw::kTemplateSlots> templates;
    for (std::size_t slot = 0; slot < sw::kTemplateSlots; ++slot) {
        templates[slot] = reading.slots()[slot].templateText;
    }
    // Slots the file does not set go in as empty text, so that checks[slot], templates[slot] and
    // slots()[slot] all speak of the same slot.
    const auto checks = sw::checker::checkSlots(templates, knownSettings(known));
    bool anyFinding = false;
    for (std::size_t slot = 0; slot < sw::kTemplateSlots; ++slot) {
        const SlotLine& line = reading.slots()[slot];
        for (const sw::checker::Finding& finding : checks[slot].findings) {
            // Acceptance holds for this slot only, and an accepted finding does not count towards
            // the return code either.
            if (std::find(line.accepted.begin(), line.accepted.end(), finding.name) !=
                line.accepted.end()) {
                continue;
            }
            // With the columns 2, 5, 5, 6 a finding at position 1 gives 5, printed as 6. A
            // position past the last byte, as in an empty template, falls back to the line's first
            // column.
            const std::size_t column =
                finding.position < line.columns.size() ? line.columns[finding.position] : 0;
            output.info(file + ":" + std::to_string(line.line) + ":" + std::to_string(column + 1) +
                        ": warning: " + finding.name + ": " + finding.sentence);
            anyFinding = true;
        }
    }
    // Tested after the loop, so the findings of the lines that were read are still printed.
    if (!read || reading.unusable()) {
        return kUnusable;
    }
    return anyFinding ? kFindings : kNoFindings;
}

}  // namespace host_program
