/*
 * Joins the parts of a run through callbacks: the host model's log lines, reports, faults and
 * deliveries go to the output, the fault log and the trace, and the frame hooks drive the
 * controllers and the followed plug-in. The callbacks set here capture this, so they hold only
 * while the session lives. The work of shutting down is done once, whether a front end or the
 * destructor asks first.
 */
#include "host_session.h"

#include <utility>

#include "console/builtin_commands.h"
#include "plugins/plugin_commands.h"
#include "tools/check_command.h"
#include "tools/explain_command.h"

namespace host_program {
namespace {

// The plug-in whose templates the host's tools read.
constexpr const char* kFollowedPlugin = "stickweaver";

}  // namespace

// The members are built in the order the header declares them, not in the order of this list.
// Moving a field there can hand a constructor a member that does not exist yet: calls_ takes
// faults_, and registry_ takes both.
HostSession::HostSession(const SessionSettings& settings)
    : host_(host::HostModel::create()),
      console_(host_, output_),
      settings_(console_, settings.configFile, settings.confirmUnsavedQuit),
      faults_(output_),
      calls_(*host_, output_, faults_),
      registry_(host_, output_, calls_, faults_, settings.moduleFolder),
      trace_(output_, [this](host::OwnerId owner) { return registry_.nameOf(owner); }),
      game_(console_, calls_, [this] { return settings_.quitRequested(); }),
      controllers_(console_, settings.framesPerSecond),
      followed_(
          *host_, [this] { return registry_.isLoaded(kFollowedPlugin); },
          [this] { return game_.playbackRunning(); }),
      files_(console_, [this] { return settings_.quitRequested(); }) {
    host_->setLogSink([this](const std::string& line) { output_.info(line); });
    host_->setReportSink([this](const host::HostModel::ConsoleReport& report) {
        if (report.kind == host::HostModel::ConsoleReport::Kind::Notice) {
            output_.info(report.text);
            return;
        }
        // A plug-in's own line (a delivery, say) names the plug-in.
        output_.error(console_.prefixFor(report.caller) + report.text);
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
    followed_.followDeliveredLines(settings.followDeliveredLines);
    // The follower hears of its plug-in before the waiting settings lines are applied; the
    // registry gets back the result of applying them.
    registry_.setLoadListener([this](const std::string& name) {
        if (name == kFollowedPlugin) {
            followed_.pluginLoaded();
        }
        return settings_.applyWaiting();
    });
    // The tapes play their frame and the recordings read their slots before
    // the follower starts its record of what the plug-in is served.
    calls_.addBeforeFrame([this] { controllers_.beforeFrame(); });
    calls_.addBeforeFrame([this] { followed_.beforeFrame(); });
    // First, before anything else after the frame can ask the controllers.
    calls_.addAfterFrame([this] { followed_.afterFrame(); });
    calls_.addAfterFrame([this] { controllers_.afterFrame(); });
    registerCommands();
}

HostSession::~HostSession() {
    shutdown();
}

bool HostSession::shutdown() {
    if (shutDown_) {
        return !saveFailed_;
    }
    // Set before the work, so that a later call, such as the destructor's, returns the first
    // result without saving or unloading again.
    shutDown_ = true;
    saveFailed_ = !settings_.saveAtEnd();
    registry_.unloadAll();
    // Flushed after the unloading, so that faults reported while the plug-ins unload are included.
    faults_.flush();
    controllers_.unplugAll();
    return !saveFailed_;
}

void HostSession::addDeliveryListener(
    std::function<void(const host::HostModel::Delivery&)> listener) {
    // Listeners run in the order they were added. One must not add another during a delivery:
    // push_back may move the elements while the observer's loop walks them.
    deliveryListeners_.push_back(std::move(listener));
}

void HostSession::registerCommands() {
    registerBuiltinCommands(console_);
    files_.registerCommand();
    settings_.registerCommands();
    trace_.registerCommand(console_);
    registerExplainCommand(console_, followed_);
    registerCheckCommand(console_);
    registerPluginCommands(console_, registry_, calls_);
    game_.registerCommands();
    controllers_.registerCommands();
}

}  // namespace host_program
