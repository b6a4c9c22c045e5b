// Arbitrary settings-file bytes and arbitrary new values through
// rewriteSettings, the save of the host's settings file. The file is read
// here by a plain reference of the rules the guide gives (a byte-order mark
// at the start is no line's; a line ends at "\n", and a "\r" before it is the
// line end's; '#' starts a comment line and "//" outside quotes a comment),
// with the console's own word splitting. Three promises:
//   - every byte that is not a changed value is kept: the mark, each line in
//     its place (a changed line differs only between the blanks after its
//     variable's name and the blanks, ';' or comment after the value), and
//     after the file's own lines only whole lines that set a value;
//   - a variable set last by a line of its own gets its new value in that
//     line, not in a line added after it;
//   - reading the result gives each variable its new value (unless the
//     rewrite said it could not write it).
// The input: one byte for the count of values (0 to 4); for each, a byte
// picking its name and a byte for its length (0 to 63), then its bytes;
// whatever follows is the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/console_line.h"
#include "settings/settings_text.h"
#include "support/fuzz_check.h"

namespace {

using fuzz_check::require;
using fuzz_check::requireEqual;
using host_program::SavedValue;

// Names as plug-ins register them; "a" and "aCommand1" start alike.
constexpr const char* kNames[] = {"aCommand1", "aCommand2", "stickweaver_LogMode", "a"};
constexpr std::size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

constexpr std::string_view kMark = "\xEF\xBB\xBF";

struct Input {
    std::vector<SavedValue> values;
    std::string file;
};

Input split(const std::uint8_t* data, std::size_t size) {
    Input input;
    const auto* bytes = reinterpret_cast<const char*>(data);
    std::size_t at = 0;
    const std::size_t count = size > 0 ? static_cast<std::size_t>(data[at++] % 5) : 0;
    std::vector<bool> taken(kNameCount, false);
    for (std::size_t i = 0; i < count && at + 2 <= size; ++i) {
        const std::size_t name = data[at] % kNameCount;
        const std::size_t length = std::min<std::size_t>(data[at + 1] % 64, size - at - 2);
        at += 2;
        std::string value(bytes + at, length);
        at += length;
        // A variable has one value.
        if (!taken[name]) {
            taken[name] = true;
            input.values.push_back({kNames[name], std::move(value)});
        }
    }
    input.file.assign(bytes + at, size - at);
    return input;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string quoted(const SavedValue& value) {
    return "\"" + value.value + "\"";
}

// The bytes of a text cut at each '\n' (the '\n' left out): a rewrite may
// change bytes inside a line and add lines, so the file's own lines are the
// first pieces of the result.
std::vector<std::string_view> pieces(std::string_view text) {
    std::vector<std::string_view> cut;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos) {
            cut.push_back(text.substr(start));
            break;
        }
        cut.push_back(text.substr(start, feed - start));
        start = feed + 1;
    }
    return cut;
}

// The lines of a file, by the reference rules.
std::vector<std::string_view> referenceLines(std::string_view file) {
    if (file.substr(0, kMark.size()) == kMark) {
        file.remove_prefix(kMark.size());
    }
    std::vector<std::string_view> lines = pieces(file);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool ended = i + 1 < lines.size() || file.back() == '\n';
        if (ended && !lines[i].empty() && lines[i].back() == '\r') {
            lines[i].remove_suffix(1);
        }
    }
    return lines;
}

// A line without its comment, by the reference rules.
std::string_view referenceCode(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string_view::npos && line[first] == '#') {
        return {};
    }
    bool inQuotes = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && line.substr(at, 2) == "//") {
            return line.substr(0, at);
        }
    }
    return line;
}

// The words of each command a line runs; none when a quote is left open.
std::vector<std::vector<std::string>> commandsOf(std::string_view line) {
    return host::splitConsoleLine(referenceCode(line)).commands;
}

std::string valueText(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 1; i < words.size(); ++i) {
        text += (i > 1 ? " " : "") + words[i];
    }
    return text;
}

// Where the value of a line that starts with name and a blank begins (past
// the blanks), or npos.
std::size_t valueStartAfterName(std::string_view code, const std::string& name) {
    std::size_t at = 0;
    while (at < code.size() && isBlank(code[at])) {
        ++at;
    }
    if (code.substr(at, name.size()) != name || at + name.size() >= code.size() ||
        !isBlank(code[at + name.size()])) {
        return std::string_view::npos;
    }
    at += name.size();
    while (at < code.size() && isBlank(code[at])) {
        ++at;
    }
    return at;
}

// Whether after is before with only the value of one of the values changed:
// blanks, the name, blanks, then the new value in quotes where the old one
// stood, then the same bytes as before from somewhere after the old value
// that holds nothing of the command but blanks and ';'.
bool onlyAValueChanged(std::string_view before, std::string_view after,
                       const std::vector<SavedValue>& values) {
    const std::string_view code = referenceCode(before);
    for (const SavedValue& value : values) {
        const std::size_t at = valueStartAfterName(code, value.name);
        if (at == std::string_view::npos) {
            continue;
        }
        const std::string start = std::string(before.substr(0, at)) + quoted(value);
        if (after.substr(0, start.size()) != start) {
            continue;
        }
        const std::string_view rest = after.substr(start.size());
        if (rest.size() > before.size() - at) {
            continue;
        }
        const std::size_t kept = before.size() - rest.size();
        const bool onlyEndings = kept <= code.size() &&
                                 code.substr(kept).find_first_not_of(" \t\r;") == std::string::npos;
        if (before.substr(kept) == rest && onlyEndings) {
            return true;
        }
    }
    return false;
}

void checkKeptBytes(const Input& input, const host_program::SettingsRewrite& rewrite) {
    std::string_view file = input.file;
    std::string_view result = rewrite.bytes;
    const bool marked = file.substr(0, kMark.size()) == kMark;
    require(marked == (result.substr(0, kMark.size()) == kMark),
            "a byte-order mark is kept, and none is made");
    if (marked) {
        file.remove_prefix(kMark.size());
        result.remove_prefix(kMark.size());
    }
    if (input.file.empty()) {
        const std::string header = std::string(host_program::kSettingsHeader) + "\n";
        require(result.substr(0, header.size()) == header, "a new file starts with the header");
        result.remove_prefix(header.size());
    }
    const std::vector<std::string_view> before = pieces(file);
    const std::vector<std::string_view> after = pieces(result);
    require(after.size() >= before.size(), "no line of the file is lost");
    const auto keptOrValueChanged = [&input](std::string_view was, std::string_view now) {
        return now == was || onlyAValueChanged(was, now, input.values);
    };
    for (std::size_t i = 0; i < before.size(); ++i) {
        const std::string_view line = after[i];
        // A last line without its end gets one, "\r\n" perhaps, when lines follow.
        const bool endAdded =
            i + 1 == before.size() && file.back() != '\n' && after.size() > before.size();
        if (!keptOrValueChanged(before[i], line) &&
            !(endAdded && !line.empty() && line.back() == '\r' &&
              keptOrValueChanged(before[i], line.substr(0, line.size() - 1)))) {
            requireEqual(std::string(line), std::string(before[i]),
                         "a line changes only in a saved variable's value");
        }
    }
    for (std::size_t i = before.size(); i < after.size(); ++i) {
        std::string_view line = after[i];
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        bool setsAValue = false;
        for (const SavedValue& value : input.values) {
            setsAValue = setsAValue || line == value.name + " " + quoted(value);
        }
        require(setsAValue, "what is added is whole lines that set a value");
    }
    require(result.empty() || result.back() == '\n' || after.size() == before.size(),
            "an added line has its line end");
}

// The variables whose last setting in the file is a line whose only command
// sets them, their name standing first, to another value than theirs: that
// line is where the new value belongs.
std::vector<std::string> changedInTheirLines(const Input& input) {
    std::map<std::string, std::string_view> last;
    for (const std::string_view line : referenceLines(input.file)) {
        for (const auto& words : commandsOf(line)) {
            if (words.size() >= 2) {
                last[words.front()] = line;
            }
        }
    }
    std::vector<std::string> names;
    for (const SavedValue& value : input.values) {
        const auto found = last.find(value.name);
        if (found == last.end()) {
            continue;
        }
        const auto commands = commandsOf(found->second);
        if (commands.size() == 1 && valueText(commands.front()) != value.value &&
            valueStartAfterName(referenceCode(found->second), value.name) !=
                std::string_view::npos) {
            names.push_back(value.name);
        }
    }
    return names;
}

void checkChangedInPlace(const Input& input, const host_program::SettingsRewrite& rewrite) {
    const std::vector<std::string> inPlace = changedInTheirLines(input);
    const std::vector<std::string_view> result = referenceLines(rewrite.bytes);
    for (std::size_t i = referenceLines(input.file).size(); i < result.size(); ++i) {
        const auto commands = commandsOf(result[i]);
        require(commands.empty() || std::find(inPlace.begin(), inPlace.end(),
                                              commands.front().front()) == inPlace.end(),
                "a value whose last setting is a line of its own is changed in that line");
    }
}

// The values the host's start would give the variables: each line's
// commands run in order.
std::map<std::string, std::string> readBack(std::string_view file) {
    std::map<std::string, std::string> found;
    for (const std::string_view line : referenceLines(file)) {
        for (const auto& words : commandsOf(line)) {
            if (words.size() >= 2) {
                found[words.front()] = valueText(words);
            }
        }
    }
    return found;
}

bool leftOut(const host_program::SettingsRewrite& rewrite, const std::string& name) {
    return std::any_of(rewrite.unwritable.begin(), rewrite.unwritable.end(),
                       [&name](const auto& value) { return value.name == name; });
}

void checkReadBack(const Input& input, const host_program::SettingsRewrite& rewrite) {
    const std::map<std::string, std::string> read = readBack(rewrite.bytes);
    for (const SavedValue& value : input.values) {
        if (leftOut(rewrite, value.name)) {
            const bool unwritable = value.value.find_first_of("\"\r\n") != std::string::npos;
            require(unwritable, "a value is left out only when the console cannot read it back");
            continue;
        }
        const auto found = read.find(value.name);
        require(found != read.end(), "reading the result sets every saved variable");
        requireEqual(found->second, value.value, "reading the result gives the new value");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input input = split(data, size);
    const auto sameText = [&input](const std::string& name, const std::string& text) {
        for (const SavedValue& value : input.values) {
            if (value.name == name) {
                return value.value == text;
            }
        }
        return false;
    };
    const host_program::SettingsRewrite rewrite =
        host_program::rewriteSettings(input.file, input.values, sameText);
    checkKeptBytes(input, rewrite);
    checkChangedInPlace(input, rewrite);
    checkReadBack(input, rewrite);
    return 0;
}
