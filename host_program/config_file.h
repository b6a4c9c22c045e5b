#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "console.h"

namespace swhost {

// The host's settings file: console lines read at start, and the values of
// the variables that ask to be saved, written back on exit. A line for a
// variable no plug-in has registered yet waits until one does, so templates
// survive a session in which their plug-in was never loaded.
class ConfigFile {
public:
    explicit ConfigFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }

    // Runs the file's lines (a missing file is a first start, not an error).
    void read(Console& console);
    // Runs the waiting lines whose variable exists now.
    void applyWaiting(Console& console);
    // Writes a new file beside the old one and renames it over it, so a crash
    // mid-write never leaves half a file. Reports failures as error lines.
    bool write(const host::HostModel& host, ConsoleOutput& output) const;

    std::size_t waitingCount() const { return waiting_.size(); }

private:
    std::filesystem::path path_;
    std::map<std::string, std::string> waiting_;  // variable name -> its line
};

// The console line that sets name to value, or nothing when the console
// cannot express the value (it holds a double quote or a line break).
std::optional<std::string> settingLine(const std::string& name, const std::string& value);

}  // namespace swhost
