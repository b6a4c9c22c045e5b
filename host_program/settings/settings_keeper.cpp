/*
 * Decides when one run reads and saves its settings file, while ConfigFile does the reading and
 * writing. A run without a file leaves config_ empty, which is checked before each use. reading_
 * is true while the file's own lines run, so that a quit among them is refused, and savedAtQuit_
 * tells saveAtEnd() that the save is already done.
 */
#include "settings/settings_keeper.h"

#include <utility>

#include "console/command_args.h"
#include "console/failure.h"

namespace host_program {

SettingsKeeper::SettingsKeeper(Console& console, const std::optional<std::filesystem::path>& file,
                               bool confirmUnsavedQuit)
    : console_(console), confirmUnsavedQuit_(confirmUnsavedQuit) {
    if (file) {
        config_.emplace(*file);
    }
}

void SettingsKeeper::registerCommands() {
    const auto quit = [this](const CommandArgs& args, std::string* err) {
        if (!expectArgCount(args, 0, 0, "quit", err)) {
            return false;
        }
        if (reading_) {
            return fail(err, "quit and exit are not run from the settings file");
        }
        return requestQuit();
    };
    console_.addCommand("quit", "Save the settings file and leave", quit);
    console_.addCommand("exit", "Save the settings file and leave", quit);
    console_.addCommand("saveconfig", "Write the settings file now",
                        [this](const CommandArgs& args, std::string* err) {
                            return expectArgCount(args, 0, 0, "saveconfig", err) && saveNow(err);
                        });
}

bool SettingsKeeper::saveNow(std::string* err) {
    if (!config_) {
        return fail(err, "this run has no settings file (see --config)");
    }
    bool written = false;
    const bool clean = config_->save(console_.host(), console_.output(), &written);
    // A save that went aside is not announced as written to path(). clean can be false though
    // written is true, as when one value had to be left out.
    if (written && !config_->keptAside()) {
        console_.output().info("settings written to " + config_->path().string());
    }
    return clean;
}

bool SettingsKeeper::read() {
    if (!config_) {
        return true;
    }
    reading_ = true;
    const bool read = config_->read(console_);
    reading_ = false;
    return read;
}

bool SettingsKeeper::applyWaiting() {
    if (!config_) {
        return true;
    }
    // The earlier value is put back, not plain false, so a call made while read() is running lines
    // leaves reading_ true for the lines still to come.
    const bool reading = std::exchange(reading_, true);
    const bool applied = config_->applyWaiting(console_);
    reading_ = reading;
    return applied;
}

void SettingsKeeper::reportWaiting() {
    if (config_) {
        config_->reportWaiting(console_.output());
    }
}

bool SettingsKeeper::requestQuit() {
    // The second ask does not save here: savedAtQuit_ stays false, so saveAtEnd() makes the last
    // try.
    if (!confirmUnsavedQuit_ || !config_ || quitAskedOnce_) {
        quit_ = true;
        return true;
    }
    bool written = false;
    const bool clean = config_->save(console_.host(), console_.output(), &written);
    if (written && !config_->keptAside()) {
        savedAtQuit_ = true;
        quit_ = true;
        return clean;
    }
    quitAskedOnce_ = true;
    console_.output().info(
        written
            ? config_->path().string() + " is left as it was and this session's settings are in " +
                  config_->asidePath().string() + ": quit again to leave"
            : std::string("the settings are not saved: quit again to leave without "
                          "them (the save is tried once more)"));
    return clean;
}

bool SettingsKeeper::saveAtEnd() {
    if (!config_ || savedAtQuit_) {
        return true;
    }
    bool written = false;
    // The result is written, not what save() returns, so a left-out value, already reported, does
    // not count as a failed save.
    config_->save(console_.host(), console_.output(), &written);
    return written;
}

}  // namespace host_program
