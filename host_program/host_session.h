#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_output.h"
#include "console/file_runner.h"
#include "host/host_model.h"
#include "plugins/fault_log.h"
#include "plugins/module_calls.h"
#include "plugins/plugin_registry.h"
#include "settings/settings_keeper.h"
#include "simulation/controller_bay.h"
#include "simulation/game_simulation.h"
#include "tools/followed_plugin.h"
#include "tools/trace.h"

namespace host_program {

struct SessionSettings {
    std::filesystem::path moduleFolder;
    // One that has passed usableSettingsFile.
    std::optional<std::filesystem::path> configFile;
    bool trace = false;
    // The rate of the frames, as tapes recorded in this run say they were taken.
    double framesPerSecond = 120.0;
    // The interactive console: quit saves the settings first and, when they
    // were not written where they belong, stays open until asked again.
    bool confirmUnsavedQuit = false;
    // The live view can show each slot's last delivered line (the
    // interactive console): the host follows the plug-in's frame for them.
    bool followDeliveredLines = true;
};

// Everything one run of the host owns, wired together: the host model, its
// console with the host's commands, the plug-ins, the simulated game, the
// controllers, the trace and the settings file. Front ends (script runner,
// interactive terminal) feed it console lines and frames.
class HostSession {
public:
    explicit HostSession(const SessionSettings& settings);
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;
    ~HostSession();

    ConsoleOutput& output() { return output_; }
    Console& console() { return console_; }
    host::HostModel& host() { return *host_; }
    PluginRegistry& registry() { return registry_; }
    ModuleCalls& calls() { return calls_; }
    ControllerBay& controllers() { return controllers_; }
    // The stickweaver plug-in as the host follows it (explain, the live view).
    const FollowedPlugin& followedPlugin() const { return followed_; }

    // Reads the settings file, if there is one; false when a line of it
    // failed or it cannot be read (each said why).
    bool readConfig() { return settings_.read(); }
    // Start-up is over: says which settings lines still wait for a plug-in.
    void finishStart() { settings_.reportWaiting(); }
    // Saves the settings file (unless quit did), unloads every plug-in and
    // unplugs the virtual pads. Safe to call twice. Returns false when the
    // settings could not be saved (and said why).
    bool shutdown();

    // Runs the console lines of a file (see FileRunner::exec).
    bool exec(const std::string& file, std::string* err) { return files_.exec(file, err); }

    // quit, exit and Ctrl-D (see SettingsKeeper::requestQuit).
    bool requestQuit() { return settings_.requestQuit(); }
    bool quitRequested() const { return settings_.quitRequested(); }

    // Called with every delivery, after the trace has seen it.
    void addDeliveryListener(std::function<void(const host::HostModel::Delivery&)> listener);

private:
    void registerCommands();

    ConsoleOutput output_;
    std::shared_ptr<host::HostModel> host_;
    Console console_;
    SettingsKeeper settings_;
    FaultLog faults_;
    ModuleCalls calls_;
    PluginRegistry registry_;
    Trace trace_;
    GameSimulation game_;
    ControllerBay controllers_;
    FollowedPlugin followed_;
    FileRunner files_;
    std::vector<std::function<void(const host::HostModel::Delivery&)>> deliveryListeners_;
    bool saveFailed_ = false;
    bool shutDown_ = false;
};

}  // namespace host_program
