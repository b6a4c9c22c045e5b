#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config_file.h"
#include "console.h"
#include "console_output.h"
#include "controller_commands.h"
#include "fault_log.h"
#include "frame_driver.h"
#include "game_commands.h"
#include "host/host_model.h"
#include "module_calls.h"
#include "plugin_registry.h"
#include "trace.h"

namespace swhost {

struct SessionSettings {
    std::filesystem::path moduleFolder;
    std::optional<std::filesystem::path> configFile;
    bool trace = false;
    // The interactive console: quit saves the settings first and, when they
    // were not written where they belong, stays open until asked again.
    bool confirmUnsavedQuit = false;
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
    FrameDriver& frames() { return frames_; }
    ModuleCalls& calls() { return calls_; }
    ControllerBay& controllers() { return controllers_; }

    // Reads the settings file, if there is one. Throws SettingsRefused (from
    // the constructor) for a settings file that is not a regular file.
    void readConfig();
    // Start-up is over: says which settings lines still wait for a plug-in.
    void finishStart();
    // Saves the settings file (unless quit did), unloads every plug-in and
    // unplugs the virtual pads. Safe to call twice. Returns false when the
    // settings could not be saved.
    bool shutdown();

    // Runs the console lines of a file; throws CommandError naming the first
    // line that failed, or where a Ctrl-C stopped it.
    void exec(const std::string& file);

    // quit, exit and Ctrl-D. With confirmUnsavedQuit the settings are saved
    // now; when that fails, or they went beside the settings file, the
    // console stays open until this is asked again.
    void requestQuit();
    bool quitRequested() const { return quit_; }

    // Called with every delivery, after the trace has seen it.
    void addDeliveryListener(std::function<void(const host::HostModel::Delivery&)> listener);

private:
    void registerCommands();
    void runFrames(std::int64_t count);
    void explain(const CommandArgs& args);
    void printVariables(const CommandArgs& args);
    void printHelp();

    ConsoleOutput output_;
    std::shared_ptr<host::HostModel> host_;
    Console console_;
    ModuleCalls calls_;
    FaultLog faults_;
    PluginRegistry registry_;
    FrameDriver frames_;
    Trace trace_;
    GameSimulation game_;
    ControllerBay controllers_;
    std::optional<ConfigFile> config_;
    std::vector<std::function<void(const host::HostModel::Delivery&)>> deliveryListeners_;
    int execDepth_ = 0;
    bool confirmUnsavedQuit_ = false;
    bool readingSettings_ = false;
    bool quit_ = false;
    bool quitAskedOnce_ = false;
    bool savedAtQuit_ = false;
    bool saveFailed_ = false;
    bool shutDown_ = false;
};

}  // namespace swhost
