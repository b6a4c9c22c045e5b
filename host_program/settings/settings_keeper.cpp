#include "settings/settings_keeper.h"

#include <utility>

#include "console/command_args.h"

namespace host_program {

SettingsKeeper::SettingsKeeper(Console& console, const std::optional<std::filesystem::path>& file,
                               bool confirmUnsavedQuit)
    : console_(console), confirmUnsavedQuit_(confirmUnsavedQuit) {
    if (file) {
        config_.emplace(*file);
    }
}

void SettingsKeeper::registerCommands() {
    const auto quit = [this](const CommandArgs& args) {
        expectArgCount(args, 0, 0, "quit");
        if (reading_) {
            return console_.fail("quit and exit are not run from the settings file");
        }
        return requestQuit();
    };
    console_.addCommand("quit", "Save the settings file and leave", quit);
    console_.addCommand("exit", "Save the settings file and leave", quit);
    console_.addCommand("saveconfig", "Write the settings file now",
                        [this](const CommandArgs& args) {
                            expectArgCount(args, 0, 0, "saveconfig");
                            return saveNow();
                        });
}

bool SettingsKeeper::saveNow() {
    if (!config_) {
        return console_.fail("this run has no settings file (see --config)");
    }
    const ConfigFile::SaveOutcome outcome = config_->save(console_.host(), console_.output());
    if (!outcome.written) {
        return console_.fail("the settings file was not saved");
    }
    if (!config_->keptAside()) {
        console_.output().info("settings written to " + config_->path().string());
    }
    return outcome.clean;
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
    if (!confirmUnsavedQuit_ || !config_ || quitAskedOnce_) {
        quit_ = true;
        return true;
    }
    const ConfigFile::SaveOutcome outcome = config_->save(console_.host(), console_.output());
    if (outcome.written && !config_->keptAside()) {
        savedAtQuit_ = true;
        quit_ = true;
        return outcome.clean;
    }
    quitAskedOnce_ = true;
    console_.output().info(
        outcome.written
            ? config_->path().string() + " is left as it was and this session's settings are in " +
                  config_->asidePath().string() + ": quit again to leave"
            : std::string("the settings are not saved: quit again to leave without "
                          "them (the save is tried once more)"));
    return outcome.clean;
}

bool SettingsKeeper::saveAtEnd() {
    if (!config_ || savedAtQuit_) {
        return true;
    }
    return config_->save(console_.host(), console_.output()).written;
}

}  // namespace host_program
