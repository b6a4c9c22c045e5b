#include "host_session.h"

#include <utility>

#include "console/builtin_commands.h"
#include "console/command_args.h"
#include "plugins/plugin_commands.h"
#include "tools/explain_command.h"

namespace swhost {

HostSession::HostSession(const SessionSettings& settings)
    : host_(host::HostModel::create()),
      console_(host_, output_),
      faults_(output_),
      calls_(*host_, output_, faults_),
      registry_(host_, output_, calls_, faults_, settings.moduleFolder),
      trace_(output_, [this](host::OwnerId owner) { return registry_.nameOf(owner); }),
      game_(console_, calls_, [this] { return quit_; }),
      controllers_(console_),
      files_(console_, [this] { return quit_; }),
      confirmUnsavedQuit_(settings.confirmUnsavedQuit) {
    if (settings.configFile) {
        config_.emplace(*settings.configFile);
    }
    host_->setLogSink([this](const std::string& line) { output_.info(line); });
    host_->setReportSink([this](const host::HostModel::ConsoleReport& report) {
        if (report.kind == host::HostModel::ConsoleReport::Kind::Notice) {
            output_.info(report.text);
            return;
        }
        // A plug-in's own line (a delivery, say) names the plug-in.
        const std::string whose = report.caller == host::kHostOwner
                                      ? ""
                                      : "plug-in '" + host_->ownerName(report.caller) + "': ";
        output_.error(whose + report.text);
    });
    host_->setFaultReporter(
        [this](const std::string& plugin, const std::string& where, const std::string& message) {
            faults_.report(plugin, where, message);
        });
    host_->setDeliveryObserver([this](const host::HostModel::Delivery& delivery) {
        trace_.onDelivery(delivery, host_->frameNumber());
        for (const auto& listener : deliveryListeners_) {
            listener(delivery);
        }
    });
    trace_.setEnabled(settings.trace);
    registry_.setLoadListener([this](const std::string&) {
        if (!config_) {
            return true;
        }
        const bool reading = std::exchange(readingSettings_, true);
        const bool applied = config_->applyWaiting(console_);
        readingSettings_ = reading;
        return applied;
    });
    calls_.addAfterFrame([this] { controllers_.noticeHotPlug(); });
    registerCommands();
}

HostSession::~HostSession() {
    shutdown();
}

bool HostSession::readConfig() {
    if (!config_) {
        return true;
    }
    readingSettings_ = true;
    const bool read = config_->read(console_);
    readingSettings_ = false;
    return read;
}

void HostSession::finishStart() {
    if (config_) {
        config_->reportWaiting(output_);
    }
}

bool HostSession::shutdown() {
    if (shutDown_) {
        return !saveFailed_;
    }
    shutDown_ = true;
    if (config_ && !savedAtQuit_) {
        saveFailed_ = !config_->save(*host_, output_).written;
    }
    registry_.unloadAll();
    faults_.flush();
    controllers_.unplugAll();
    return !saveFailed_;
}

bool HostSession::requestQuit() {
    if (!confirmUnsavedQuit_ || !config_ || quitAskedOnce_) {
        quit_ = true;
        return true;
    }
    const ConfigFile::SaveOutcome outcome = config_->save(*host_, output_);
    const bool saved = outcome.written;
    if (saved && !config_->keptAside()) {
        savedAtQuit_ = true;
        quit_ = true;
        return outcome.clean;
    }
    quitAskedOnce_ = true;
    output_.info(saved ? config_->path().string() +
                             " is left as it was and this session's settings are in " +
                             config_->asidePath().string() + ": quit again to leave"
                       : std::string("the settings are not saved: quit again to leave without "
                                     "them (the save is tried once more)"));
    return outcome.clean;
}

void HostSession::addDeliveryListener(
    std::function<void(const host::HostModel::Delivery&)> listener) {
    deliveryListeners_.push_back(std::move(listener));
}

void HostSession::registerCommands() {
    registerBuiltinCommands(console_);
    files_.registerCommand();
    registerSettingsCommands();
    trace_.registerCommand(console_);
    registerExplainCommand(console_, [this] { return game_.playbackRunning(); });
    registerPluginCommands(console_, registry_, calls_);
    game_.registerCommands();
    controllers_.registerCommands();
}

// quit, exit and saveconfig: the session's own, as it owns the settings file.
void HostSession::registerSettingsCommands() {
    const auto quit = [this](const CommandArgs& args) {
        expectArgCount(args, 0, 0, "quit");
        if (readingSettings_) {
            return console_.fail("quit and exit are not run from the settings file");
        }
        return requestQuit();
    };
    console_.addCommand("quit", "Save the settings file and leave", quit);
    console_.addCommand("exit", "Save the settings file and leave", quit);
    console_.addCommand(
        "saveconfig", "Write the settings file now", [this](const CommandArgs& args) {
            expectArgCount(args, 0, 0, "saveconfig");
            if (!config_) {
                return console_.fail("this run has no settings file (see --config)");
            }
            const ConfigFile::SaveOutcome outcome = config_->save(*host_, output_);
            if (!outcome.written) {
                return console_.fail("the settings file was not saved");
            }
            if (!config_->keptAside()) {
                output_.info("settings written to " + config_->path().string());
            }
            return outcome.clean;
        });
}

}  // namespace swhost
