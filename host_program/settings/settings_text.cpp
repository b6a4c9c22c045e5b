#include "settings/settings_text.h"

#include <map>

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

// A line whose only command sets a variable: its name, the text it sets, and
// where the value's bytes lie, so they can be replaced and nothing else.
struct SettingLine {
    std::string name;
    std::string text;
    std::size_t valueStart = 0;
    std::size_t valueEnd = 0;
};

std::optional<SettingLine> settingIn(const std::string& line) {
    const host::ConsoleLine parsed = host::splitConsoleLine(line);
    if (parsed.unterminatedQuote || parsed.commands.size() != 1 ||
        parsed.commands.front().size() < 2) {
        return std::nullopt;
    }
    const std::vector<std::string>& words = parsed.commands.front();
    // The name must stand as typed at the start, followed by a blank.
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at])) {
        ++at;
    }
    const std::string& name = words.front();
    if (name.empty() || line.compare(at, name.size(), name) != 0 ||
        at + name.size() >= line.size() || !isBlank(line[at + name.size()])) {
        return std::nullopt;
    }
    SettingLine setting;
    setting.name = name;
    setting.valueStart = at + name.size();
    while (setting.valueStart < line.size() && isBlank(line[setting.valueStart])) {
        ++setting.valueStart;
    }
    setting.valueEnd = line.size();
    // Outside quotes, which the line closes, so these bytes are not the value's.
    while (setting.valueEnd > setting.valueStart && endsTheValue(line[setting.valueEnd - 1])) {
        --setting.valueEnd;
    }
    // The console joins the words after the name with single blanks.
    for (std::size_t i = 1; i < words.size(); ++i) {
        setting.text += (i > 1 ? " " : "") + words[i];
    }
    return setting;
}

// The line end new lines get: the one the file's last ended line uses.
std::string lineEndOf(const std::vector<InputLine>& lines) {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (!line->end.empty()) {
            return line->end;
        }
    }
    return "\n";
}

}  // namespace

std::optional<std::string> settingLine(const std::string& name, const std::string& value) {
    // The console has no escape for '"', and a line break would end the line.
    if (value.find_first_of("\"\n\r") != std::string::npos) {
        return std::nullopt;
    }
    return name + " \"" + value + "\"";
}

SettingsRewrite rewriteSettings(
    const std::vector<InputLine>& lines, const std::vector<SavedValue>& values,
    const std::function<bool(const std::string& name, const std::string& text)>& settingGives) {
    std::map<std::string, const SavedValue*> saved;
    for (const SavedValue& value : values) {
        saved[value.name] = &value;
    }
    // The last line that sets each saved variable is the one that counts at start.
    std::vector<std::optional<SettingLine>> settings(lines.size());
    std::map<std::string, std::size_t> lastLineOf;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        settings[i] = settingIn(lines[i].text);
        if (settings[i] && saved.count(settings[i]->name) != 0) {
            lastLineOf[settings[i]->name] = i;
        }
    }

    SettingsRewrite out;
    const std::string newLineEnd = lineEndOf(lines);
    if (lines.empty()) {
        out.bytes = std::string(kSettingsHeader) + newLineEnd;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const InputLine& line = lines[i];
        const auto& setting = settings[i];
        const bool owned =
            setting && lastLineOf.count(setting->name) != 0 && lastLineOf[setting->name] == i;
        if (!owned || settingGives(setting->name, setting->text)) {
            out.bytes += line.text + line.end;
            continue;
        }
        const SavedValue& value = *saved[setting->name];
        const auto written = settingLine(value.name, value.value);
        if (!written) {
            out.unwritable.push_back(value.name);
            out.bytes += line.text + line.end;
            continue;
        }
        out.bytes += line.text.substr(0, setting->valueStart);
        out.bytes += written->substr(value.name.size() + 1);
        out.bytes += line.text.substr(setting->valueEnd) + line.end;
    }
    bool lastLineEnded = lines.empty() || !lines.back().end.empty();
    for (const SavedValue& value : values) {
        if (lastLineOf.count(value.name) != 0) {
            continue;
        }
        const auto written = settingLine(value.name, value.value);
        if (!written) {
            out.unwritable.push_back(value.name);
            continue;
        }
        if (!lastLineEnded) {
            out.bytes += newLineEnd;
            lastLineEnded = true;
        }
        out.bytes += *written + newLineEnd;
    }
    return out;
}

}  // namespace host_program
