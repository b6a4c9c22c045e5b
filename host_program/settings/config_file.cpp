#include "settings/config_file.h"

#include <algorithm>

#include "console/failure.h"
#include "console/read_lines.h"
#include "host/console_line.h"
#include "settings/atomic_file.h"
#include "settings/settings_text.h"

namespace host_program {
namespace {

const char* const kAsideEnding = ".session";

std::string firstWord(const std::string& line) {
    const host::ConsoleLine parsed = host::splitConsoleLine(line);
    return parsed.commands.empty() ? std::string() : parsed.commands.front().front();
}

bool isKnown(const host::HostModel& host, const std::string& word) {
    if (host.findVariable(word)) {
        return true;
    }
    const auto commands = host.commands();
    return std::any_of(commands.begin(), commands.end(),
                       [&word](const auto& command) { return command.name == word; });
}

std::vector<SavedValue> savedValues(const host::HostModel& host) {
    std::vector<SavedValue> values;
    for (const auto& variable : host.variables()) {
        if (variable->saveToConfig()) {
            values.push_back({variable->name(), variable->value()});
        }
    }
    return values;
}

// Whether setting the variable to text gives the value it has now: then its
// line stays as the player wrote it ("1.0" for an int that holds "1").
bool settingGivesValueNow(const host::HostModel& host, const std::string& name,
                          const std::string& text) {
    const auto variable = host.findVariable(name);
    if (!variable) {
        return true;
    }
    host::ConsoleVariable scratch(name, variable->defaultValue(), "", variable->limits(), false,
                                  false);
    scratch.setKind(variable->kind());
    return scratch.setText(text).ok && scratch.value() == variable->value();
}

// True when there were none to report.
bool reportUnwritable(const std::vector<std::string>& names, ConsoleOutput& output) {
    for (const auto& name : names) {
        output.error("cannot save " + name +
                     ": the console cannot read back a value holding a double quote or a line "
                     "break");
    }
    return names.empty();
}

// PATH.session, or PATH.session.2, .3 ... when an earlier run that could not
// write PATH left its settings there: they are the player's too.
std::filesystem::path freeAsidePath(const std::filesystem::path& path) {
    std::filesystem::path aside = path;
    aside += kAsideEnding;
    std::error_code ignored;
    for (int number = 2; std::filesystem::symlink_status(aside, ignored).type() !=
                         std::filesystem::file_type::not_found;
         ++number) {
        aside = path;
        aside += kAsideEnding + std::string(".") + std::to_string(number);
    }
    return aside;
}

}  // namespace

bool usableSettingsFile(const std::filesystem::path& path, std::string* err) {
    if (const auto kind = notARegularFile(path)) {
        return fail(err, "the settings file " + path.string() + " is " + *kind +
                             ", not a regular file; the host leaves it alone (name a regular file "
                             "with --config, or use --no-config)");
    }
    return true;
}

bool ConfigFile::readLinesOf(const std::filesystem::path& file, FileLines* result,
                             std::string* err) const {
    std::unique_ptr<LineReader> reader;
    if (!openRegularLines(file, &reader, err)) {
        return false;
    }
    std::optional<InputLine> line;
    bool read = true;
    while (reader && (read = reader->next(&line, err)) && line) {
        if (line->tooLong || host::splitConsoleLine(line->text).unterminatedQuote) {
            result->unparsable.push_back(result->lines.size() + 1);
        }
        result->lines.push_back(std::move(*line));
    }
    return read;
}

void ConfigFile::keepAside(ConsoleOutput& output, const std::string& why) {
    if (aside_.empty()) {
        aside_ = freeAsidePath(path_);
    }
    output.error(path_.string() + ": " + why + "; this run leaves the file as it is and saves " +
                 "its settings to " + asidePath().string());
}

bool ConfigFile::read(Console& console) {
    ConsoleOutput& output = console.output();
    FileLines file;
    std::string why;
    bool clean = readLinesOf(path_, &file, &why);
    if (!clean) {
        keepAside(output, "cannot read it: " + why);
    }
    StoredLines stored(file.lines);
    const auto runLine = [&](const InputLine& line, std::size_t number) {
        if (std::count(file.unparsable.begin(), file.unparsable.end(), number) != 0) {
            output.error("a double quote is left open, so the line is not run");
            clean = false;
            return true;
        }
        if (isBlankOrComment(line.text)) {
            return true;
        }
        const std::string word = firstWord(line.text);
        if (!isKnown(console.host(), word)) {
            waiting_.push_back({number, word, line.text});
            return true;
        }
        clean = console.run(line.text) && clean;
        return true;
    };
    std::size_t lastLine = 0;
    const bool allRead =
        readLines(stored, path_.string(), output, runLine, {}, TooLongLine::Skipped, &lastLine);
    if (!file.unparsable.empty()) {
        keepAside(output, "holds lines that cannot be parsed");
    }
    return clean && allRead && file.unparsable.empty();
}

bool ConfigFile::applyWaiting(Console& console) {
    const auto ready = [&console](const WaitingLine& line) {
        return isKnown(console.host(), line.word);
    };
    // Taken out first: a line may load a plug-in that applies waiting lines in turn.
    std::vector<WaitingLine> now;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (ready(*it)) {
            now.push_back(std::move(*it));
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    bool clean = true;
    for (const WaitingLine& line : now) {
        const auto place = console.output().at(path_.string(), line.number);
        clean = console.run(line.text) && clean;
    }
    return clean;
}

void ConfigFile::reportWaiting(ConsoleOutput& output) const {
    if (waiting_.empty()) {
        return;
    }
    // The first few by name; a whole file of a plug-in's lines would make a
    // line too long to read.
    constexpr std::size_t kNamed = 3;
    std::string list;
    for (std::size_t i = 0; i < waiting_.size() && i < kNamed; ++i) {
        list += (i == 0 ? "" : ", ") + std::string("line ") + std::to_string(waiting_[i].number) +
                " (" + waiting_[i].word + ")";
    }
    if (waiting_.size() > kNamed) {
        list += " and " + std::to_string(waiting_.size() - kNamed) + " more";
    }
    const bool one = waiting_.size() == 1;
    output.info(path_.string() + ": " + std::to_string(waiting_.size()) +
                (one ? " line waits for a plug-in to register the command or variable it starts "
                       "with: "
                     : " lines wait for a plug-in to register the command or variable they "
                       "start with: ") +
                list);
}

bool ConfigFile::saveAside(const host::HostModel& host, ConsoleOutput& output, bool* written) {
    const SettingsRewrite fresh = rewriteSettings(
        {}, savedValues(host), [](const std::string&, const std::string&) { return false; });
    const bool allWritable = reportUnwritable(fresh.unwritable, output);
    std::string why;
    *written = replaceFileAtomically(asidePath(), fresh.bytes, &why);
    if (!*written) {
        output.error("cannot save the settings to " + asidePath().string() + ": " + why);
        return false;
    }
    output.info("settings saved to " + asidePath().string() + " (" + path_.string() +
                " is left as it was)");
    return allWritable;
}

bool ConfigFile::save(const host::HostModel& host, ConsoleOutput& output, bool* written) {
    if (keptAside()) {
        return saveAside(host, output, written);
    }
    // Read again: the player may have edited the file while the host ran.
    FileLines file;
    std::string why;
    if (!readLinesOf(path_, &file, &why)) {
        keepAside(output, "cannot read it now: " + why);
        saveAside(host, output, written);
        return false;
    }
    if (!file.unparsable.empty()) {
        keepAside(output,
                  "line " + std::to_string(file.unparsable.front()) + " cannot be parsed now");
        saveAside(host, output, written);
        return false;
    }
    const SettingsRewrite rewrite = rewriteSettings(
        file.lines, savedValues(host), [&host](const std::string& name, const std::string& text) {
            return settingGivesValueNow(host, name, text);
        });
    const bool allWritable = reportUnwritable(rewrite.unwritable, output);
    *written = replaceFileAtomically(path_, rewrite.bytes, &why);
    if (!*written) {
        output.error("cannot save the settings to " + path_.string() + ": " + why +
                     "; the file is left as it was");
        return false;
    }
    return allWritable;
}

}  // namespace host_program
