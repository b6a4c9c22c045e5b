#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_reader.h"

namespace host_program {

// The settings file named something that is not a regular file (a device, a
// FIFO, a folder): the host does not start on it and leaves it untouched.
class SettingsRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The host's settings file: console lines run at start, in order, as if
// typed. The host owns only the values of the variables plug-ins mark as
// saved (stickweaver's aCommand1-9 and its settings): a save rewrites those
// values and keeps every other byte (see settings_text.h). A line whose first
// word names nothing yet waits until a plug-in registers a variable of that
// name, so templates survive a session in which their plug-in was never
// loaded. A file that cannot be read, or holds a line that cannot be parsed
// (a quote left open, a line over the length limit), is never written by that
// run: its saves go beside it, to asidePath(), a file of the run's own that
// no earlier run's saves are in.
class ConfigFile {
public:
    // Throws SettingsRefused when path (its links followed) exists and is not
    // a regular file.
    explicit ConfigFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }
    // Where this run saves when the file is kept aside; empty while it is not.
    const std::filesystem::path& asidePath() const { return aside_; }
    bool keptAside() const { return !aside_.empty(); }

    // Runs the file's lines; errors name FILE:LINE. A missing file is a first
    // start, not an error. Returns false when anything of it failed.
    bool read(Console& console);
    // Runs the waiting lines whose variable exists now; false when one failed.
    bool applyWaiting(Console& console);
    // Says which lines still wait (once start-up is over).
    void reportWaiting(ConsoleOutput& output) const;
    std::size_t waitingCount() const { return waiting_.size(); }

    // Writes the values of the saved variables (to asidePath() when kept
    // aside). Failures are reported, naming the file and why, and leave the
    // old file as it was. A save can write the settings and still report an
    // error: a value it has to leave out, or a file it has to keep aside now.
    struct SaveOutcome {
        bool written = false;  // the settings are on the disk
        bool clean = false;    // and nothing went wrong on the way
    };
    SaveOutcome save(const host::HostModel& host, ConsoleOutput& output);

private:
    struct WaitingLine {
        std::size_t number;
        std::string word;
        std::string text;
    };
    struct FileLines {
        std::vector<InputLine> lines;
        std::vector<std::size_t> unparsable;  // numbers of lines that cannot be parsed
        std::string error;                    // why the file cannot be read
    };

    FileLines readLinesOf(const std::filesystem::path& file) const;
    void keepAside(ConsoleOutput& output, const std::string& why);
    SaveOutcome saveAside(const host::HostModel& host, ConsoleOutput& output);

    std::filesystem::path path_;
    std::vector<WaitingLine> waiting_;
    std::filesystem::path aside_;
};

}  // namespace host_program
