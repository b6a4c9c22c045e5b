/*
 * Keeps settings as console lines. Reading runs each line whose first word names a variable or
 * command, and holds back the rest in waiting_. Once plug-ins have registered their variables,
 * applyWaiting runs the lines held for them. Writing starts from whatever still waits and lays the
 * current variable values over it, so an unclaimed setting goes back into the file.
 */
#include "config_file.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <system_error>

namespace swhost {
namespace {

// Skips leading blanks and cuts at the next blank or ';': from "  gain 3" the word starts at 2,
// the blank is at 6, and the four characters "gain" come back. A line of blanks gives an empty
// word.
std::string firstWord(const std::string& line) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos) {
        return {};
    }
    const auto end = line.find_first_of(" \t;", start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool isKnown(const host::HostModel& host, const std::string& word) {
    if (host.findVariable(word)) {
        return true;
    }
    const auto commands = host.commands();
    return std::any_of(commands.begin(), commands.end(),
                       [&word](const auto& command) { return command.name == word; });
}

}  // namespace

// Quoting keeps a value with blanks in one piece: name gain and value 0 5 give gain "0 5".
std::optional<std::string> settingLine(const std::string& name, const std::string& value) {
    // The console has no escape for '"', and a line break would end the line.
    if (value.find_first_of("\"\n\r") != std::string::npos) {
        return std::nullopt;
    }
    return name + " \"" + value + "\"";
}

void ConfigFile::read(Console& console) {
    std::ifstream in(path_);
    if (!in) {
        return;
    }
    std::string line;
    std::size_t number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so the number reported matches the
        // line in the file.
        ++number;
        if (isBlankOrComment(line)) {
            continue;
        }
        const std::string word = firstWord(line);
        if (!isKnown(console.host(), word)) {
            // Keyed by first word, so a later waiting line for the same name replaces the earlier
            // one.
            waiting_[word] = line;
            continue;
        }
        if (!console.run(line)) {
            console.output().info("(in " + path_.string() + " line " + std::to_string(number) +
                                  ")");
        }
    }
}

void ConfigFile::applyWaiting(Console& console) {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (console.host().findVariable(it->first)) {
            // Copied because erase destroys the entry; erase also hands back the next position,
            // which keeps the loop valid.
            const std::string line = it->second;
            it = waiting_.erase(it);
            console.run(line);
        } else {
            ++it;
        }
    }
}

bool ConfigFile::write(const host::HostModel& host, ConsoleOutput& output) const {
    // A copy, so the lines still wait after a save. The map also sorts the file by name.
    std::map<std::string, std::string> lines = waiting_;
    for (const auto& variable : host.variables()) {
        if (!variable->saveToConfig()) {
            continue;
        }
        if (const auto line = settingLine(variable->name(), variable->value())) {
            // Overwrites a waiting line of the same name: the live value wins.
            lines[variable->name()] = *line;
        } else {
            output.error("cannot save " + variable->name() +
                         ": the console cannot read back a value holding a double quote or a "
                         "line break");
        }
    }

    std::error_code error;
    if (path_.has_parent_path()) {
        std::filesystem::create_directories(path_.parent_path(), error);
    }
    std::filesystem::path fresh = path_;
    // Appends to the file name itself, so host.cfg becomes host.cfg.new in the same folder.
    fresh += ".new";
    {
        // Binary, so lines end in "\n" on Windows too and the file is the same everywhere.
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out << "# stickweaver-host settings: console lines, read at start, written on exit\n";
        for (const auto& entry : lines) {
            out << entry.second << '\n';
        }
        // Forces buffered bytes out before the check below, which also catches a file that never
        // opened.
        out.flush();
        if (!out) {
            output.error("cannot write " + fresh.string());
            std::filesystem::remove(fresh, error);
            return false;
        }
    }
    // Runs after the block above has closed the stream.
    std::filesystem::rename(fresh, path_, error);
    if (error) {
        output.error("cannot replace " + path_.string() + ": " + error.message());
        std::filesystem::remove(fresh, error);
        return false;
    }
    return true;
}

}  // namespace swhost
