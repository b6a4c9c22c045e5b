#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"

namespace host_program {

// Whether the host can take path as its settings file: false, *err saying
// why, when path (its links followed) exists and is not a regular file (a
// device, a FIFO, a folder); the host then does not start on it and leaves it
// alone.
bool usableSettingsFile(const std::filesystem::path& path, std::string* err);

// The most a settings file may hold, 4 MiB: a thousand times what nine
// templates and their settings take. A bigger file is not read, so neither
// reading it nor saving beside it can take much memory (see ConfigFile).
inline constexpr std::size_t kMaxSettingsFileSize = 4 * 1024 * 1024;

// The host's settings file: console lines run at start, in order, as if
// typed. The host owns only the values of the variables plug-ins mark as
// saved (stickweaver's aCommand1-9 and its settings): a save rewrites those
// values and keeps every other byte (see settings_text.h). A line whose first
// word names nothing yet waits until a plug-in registers a variable of that
// name, so templates survive a session in which their plug-in was never
// loaded. A file that cannot be read, is over kMaxSettingsFileSize, or holds
// a line that cannot be parsed (a quote left open, a line over the length
// limit), is never written by that run: its saves go beside it, to
// asidePath(), a file of the run's own that no earlier run's saves are in.
class ConfigFile {
public:
    // path has passed usableSettingsFile.
    explicit ConfigFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }
    // Where this run saves when the file is kept aside; empty while it is not.
    const std::filesystem::path& asidePath() const { return aside_; }
    bool keptAside() const { return !aside_.empty(); }

    // Runs the file's lines; errors name FILE:LINE. A missing file is a first
    // start, not an error. Reports each failure as it comes and returns false
    // when there was one.
    bool read(Console& console);
    // Runs the waiting lines whose command or variable exists now, in the
    // file's order, each naming its FILE:LINE in its errors; false when one
    // failed (and said why).
    bool applyWaiting(Console& console);
    // Says which lines still wait (once start-up is over).
    void reportWaiting(ConsoleOutput& output) const;
    std::size_t waitingCount() const { return waitingCount_; }

    // Writes the values of the saved variables (to asidePath() when kept
    // aside); *written says whether they reached the disk. A failed write
    // leaves the old file as it was. Reports each trouble as it comes (the
    // write failing; a value it has to leave out, or a file it has to keep
    // aside now, though the settings are written) and returns false when
    // there was one.
    bool save(const host::HostModel& host, ConsoleOutput& output, bool* written);

private:
    void keepAside(ConsoleOutput& output, const std::string& why);
    bool saveAside(const host::HostModel& host, ConsoleOutput& output, bool* written);
    class TextInUse;

    std::filesystem::path path_;
    // The file as read at start, kept while lines of it wait; waiting_ marks
    // them by line (the first line is 0). Only flags per line, so a file of
    // many waiting lines costs little more than its bytes.
    std::string text_;
    std::vector<bool> waiting_;
    std::size_t waitingCount_ = 0;
    int readers_ = 0;
    std::filesystem::path aside_;
};

}  // namespace host_program
