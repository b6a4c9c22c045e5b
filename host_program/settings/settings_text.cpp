#include "settings/settings_text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "console/line_comment.h"
#include "console/line_reader.h"
#include "console/text_lines.h"
#include "host/console_line.h"

namespace host_program {
namespace {

// The bytes the console splits words at (host::splitConsoleLine).
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// What may follow the value without being part of it: blanks and the ';'
// that ends the line's one command.
bool endsTheValue(char c) {
    return isBlank(c) || c == ';';
}

// The commands a line of the file runs at start: none for a line the host
// refuses (over the length limit, a quote left open) or a comment.
host::ConsoleLine commandsOf(const TextLine& line) {
    if (line.tooLong) {
        return {};
    }
    return host::splitConsoleLine(withoutComment(line.text));
}

// The text a command that sets a variable gives it: the words after the
// name, joined by single blanks, as the console joins them.
std::string valueTextOf(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 1; i < words.size(); ++i) {
        text += (i > 1 ? " " : "") + words[i];
    }
    return text;
}

// A line whose only command sets a variable named as typed: where the
// value's bytes lie, so they can be replaced and nothing else.
struct ValueSpan {
    std::string name;
    std::size_t start = 0;
    std::size_t end = 0;
};

std::optional<ValueSpan> valueSpanIn(std::string_view text, const host::ConsoleLine& parsed) {
    if (parsed.commands.size() != 1 || parsed.commands.front().size() < 2) {
        return std::nullopt;
    }
    const std::string_view code = withoutComment(text);
    const std::string& name = parsed.commands.front().front();
    // The name must stand as typed at the start, followed by a blank.
    std::size_t at = 0;
    while (at < code.size() && isBlank(code[at])) {
        ++at;
    }
    if (code.compare(at, name.size(), name) != 0 || at + name.size() >= code.size() ||
        !isBlank(code[at + name.size()])) {
        return std::nullopt;
    }
    ValueSpan span;
    span.name = name;
    span.start = at + name.size();
    while (span.start < code.size() && isBlank(code[span.start])) {
        ++span.start;
    }
    span.end = code.size();
    // Outside quotes, which the line closes, so these bytes are not the value's.
    while (span.end > span.start && endsTheValue(code[span.end - 1])) {
        --span.end;
    }
    return span;
}

// The last line that sets a saved variable, and the text it sets.
struct LastSetting {
    std::size_t line = 0;
    std::string text;
};

// Whether a line may set one of the saved variables: it names one, or holds a
// quote, which may join a name's pieces into one word. Most lines of a big
// file do neither, and need no splitting.
bool maySet(std::string_view line, const std::set<std::string>& saved) {
    return line.find('"') != std::string_view::npos ||
           std::any_of(saved.begin(), saved.end(), [line](const std::string& name) {
               return line.find(name) != std::string_view::npos;
           });
}

std::map<std::string, LastSetting> lastSettings(std::string_view file,
                                                const std::set<std::string>& saved) {
    std::map<std::string, LastSetting> last;
    TextLines lines(file);
    for (std::size_t number = 1; const auto line = lines.next(); ++number) {
        if (!maySet(line->text, saved)) {
            continue;
        }
        for (const auto& words : commandsOf(*line).commands) {
            if (words.size() >= 2 && saved.count(words.front()) != 0) {
                last[words.front()] = {number, valueTextOf(words)};
            }
        }
    }
    return last;
}

// The line end new lines get: the one the file's last ended line uses.
std::string_view lineEndOf(std::string_view file) {
    std::string_view end = "\n";
    TextLines lines(file);
    while (const auto line = lines.next()) {
        if (!line->end.empty()) {
            end = line->end;
        }
    }
    return end;
}

bool endsInALineEnd(std::string_view file) {
    TextLines lines(file);
    std::optional<TextLine> last;
    while (const auto line = lines.next()) {
        last = line;
    }
    return !last || !last->end.empty();
}

}  // namespace

bool settingLine(const std::string& name, const std::string& value, std::string* line,
                 std::string* err) {
    // The console has no escape for '"', and a line break would end the line.
    if (value.find_first_of("\"\n\r") != std::string::npos) {
        *err = "the console cannot read back a value holding a double quote or a line break";
        return false;
    }
    std::string written = name + " \"" + value + "\"";
    if (written.size() > kMaxLineLength) {
        *err = "its line would be " + std::to_string(written.size()) + " bytes, over the " +
               std::to_string(kMaxLineLength) + " the host reads in a line";
        return false;
    }
    *line = std::move(written);
    return true;
}

SettingsRewrite rewriteSettings(
    std::string_view file, const std::vector<SavedValue>& values,
    const std::function<bool(const std::string& name, const std::string& text)>& settingGives) {
    std::set<std::string> names;
    for (const SavedValue& value : values) {
        names.insert(value.name);
    }
    const std::map<std::string, LastSetting> last = lastSettings(file, names);
    // What each line that sets a variable last has to do with it.
    std::map<std::size_t, std::vector<const SavedValue*>> changedAt;
    std::set<const SavedValue*> toAdd;
    for (const SavedValue& value : values) {
        const auto found = last.find(value.name);
        if (found == last.end()) {
            toAdd.insert(&value);
        } else if (!settingGives(value.name, found->second.text)) {
            changedAt[found->second.line].push_back(&value);
        }
    }

    SettingsRewrite out;
    const auto leaveOut = [&out](const std::string& name, std::string why) {
        out.unwritable.push_back({name, std::move(why)});
    };
    const std::string_view newLineEnd = lineEndOf(file);
    if (file.empty()) {
        out.bytes = std::string(kSettingsHeader) + std::string(newLineEnd);
    }
    TextLines lines(file);
    out.bytes += lines.byteOrderMark();
    for (std::size_t number = 1; const auto line = lines.next(); ++number) {
        const auto changed = changedAt.find(number);
        std::string text(line->text);
        if (changed != changedAt.end()) {
            const auto span = valueSpanIn(line->text, commandsOf(*line));
            for (const SavedValue* value : changed->second) {
                if (!span || span->name != value->name) {
                    toAdd.insert(value);
                    continue;
                }
                std::string written;
                std::string why;
                if (!settingLine(value->name, value->value, &written, &why)) {
                    leaveOut(value->name, why);
                    continue;
                }
                std::string inPlace = text.substr(0, span->start) +
                                      written.substr(value->name.size() + 1) +
                                      text.substr(span->end);
                if (inPlace.size() > kMaxLineLength) {
                    toAdd.insert(value);  // the line's other bytes leave it no room
                } else {
                    text = std::move(inPlace);
                }
            }
        }
        out.bytes += text;
        out.bytes += line->end;
    }
    bool lastLineEnded = endsInALineEnd(file);
    for (const SavedValue& value : values) {
        std::string written;
        std::string why;
        if (toAdd.count(&value) == 0) {
            continue;
        }
        if (!settingLine(value.name, value.value, &written, &why)) {
            leaveOut(value.name, why);
            continue;
        }
        if (!lastLineEnded) {
            out.bytes += newLineEnd;
            lastLineEnded = true;
        }
        out.bytes += written;
        out.bytes += newLineEnd;
    }
    return out;
}

}  // namespace host_program
