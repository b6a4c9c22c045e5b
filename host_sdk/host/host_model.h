#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/console_variable.h"
#include "host_sdk/canvas_wrapper.h"
#include "host_sdk/cvar_manager_wrapper.h"
#include "host_sdk/game_wrapper.h"
#include "host_sdk/sdk_export.h"

namespace BakkesMod::Plugin {
class BakkesModPlugin;
}

namespace host {

// Where the game is, as the four game-state queries report it.
enum class GameMode { MainMenu, Freeplay, CustomTraining, OnlineGame, Replay };

// One game-state query the plug-in made, in the order made; tests read them.
// The record starts afresh with every frame.
enum class GameQuery {
    IsInFreeplay,
    IsInCustomTraining,
    IsInOnlineGame,
    IsInReplay,
    GetCamera,
    GetLocalCar,
};

struct GameState {
    GameMode mode = GameMode::MainMenu;
    bool cameraPresent = true;
    bool localCarPresent = true;
    // A replay shown on top of the mode, as a goal replay is inside a match:
    // IsInReplay answers true whatever the mode says.
    bool watchingReplay = false;

    // What the four game-state queries answer.
    bool inFreeplay() const { return mode == GameMode::Freeplay; }
    bool inCustomTraining() const { return mode == GameMode::CustomTraining; }
    bool inOnlineGame() const { return mode == GameMode::OnlineGame; }
    bool inReplay() const { return mode == GameMode::Replay || watchingReplay; }
};

// A console command the host or a plug-in registered: the words after the
// command name are its arguments (quotes removed). It returns whether it
// succeeded, having reported why not itself; the line it ran in fails with it.
using CommandHandler = std::function<bool(const std::vector<std::string>& args)>;

// Receives every console log line as it is written.
using LogSink = std::function<void(const std::string& line)>;

// The whole host behind the SDK surface: console variables, console commands,
// the console log, the game state, event hooks and per-frame callbacks. It runs
// on one thread; plug-ins are called only from runFrame, fireEvent and execute.
class PLUGINSDK_API HostModel : public std::enable_shared_from_this<HostModel> {
public:
    static std::shared_ptr<HostModel> create();

    HostModel(const HostModel&) = delete;
    HostModel& operator=(const HostModel&) = delete;
    ~HostModel();

    // --- plug-ins -----------------------------------------------------------
    // Makes plugin one of the host's plug-ins, as a host does before it calls
    // onLoad (which it leaves to the caller): a new owner id under name (used
    // in reports), returned, and fresh handles in plugin.cvarManager and
    // plugin.gameWrapper, replacing what they held. Everything registered, run
    // or set through those handles is recorded against that owner, and
    // dropPlugin(owner) lets go of it all. The handles keep the model alive;
    // the model keeps nothing of plugin.
    OwnerId attach(std::string name, BakkesMod::Plugin::BakkesModPlugin& plugin);
    // A new owner id with no plug-in object or handles behind it, for code
    // that registers callbacks and commands on the model directly.
    OwnerId addPlugin(std::string name);
    // Drops every hook, frame callback, command and binding recorded against the
    // owner, releasing the module's callables and shared values at once (a
    // callback that is running right now is released when the frame or event
    // that called it ends). After this, none of its callbacks is ever called
    // again, and what the owner registers later is ignored. The variables it
    // registered stay, with their values. The host itself cannot be dropped.
    void dropPlugin(OwnerId owner);
    // Drops the owner if it is not yet, and lets go of its name: for after
    // the plug-in's last code has run (its release entry). Reports name it
    // until then; the owner stays dropped for good.
    void forgetPlugin(OwnerId owner);
    bool pluginDropped(OwnerId owner) const;

    // --- console variables --------------------------------------------------
    // owner is the plug-in whose console handle made the call.
    std::shared_ptr<ConsoleVariable> registerVariable(std::string name, std::string defaultValue,
                                                      std::string description,
                                                      VariableLimits limits, bool searchable,
                                                      bool saveToConfig,
                                                      OwnerId owner = kHostOwner);
    std::shared_ptr<ConsoleVariable> findVariable(std::string_view name) const;
    // All variables, ordered by name.
    std::vector<std::shared_ptr<ConsoleVariable>> variables() const;

    // --- console ------------------------------------------------------------
    // Runs a console line: commands separated by ';' outside double quotes. A
    // first word naming a variable sets it to the words that follow, joined by
    // single blanks, or with none prints it as: name = "value". Otherwise a
    // registered command runs. Errors are written to the log, one line each:
    //   Unknown command or variable: <word>
    //   Cannot set <name> to "<text>": <reason>
    //   Unterminated quote, nothing run: <line>
    // With logLine the line itself is logged first. Returns false when any
    // command of the line failed.
    bool execute(std::string_view line, bool logLine = false);
    // The same on behalf of caller: the plug-in whose executeCommand it is.
    bool executeFor(OwnerId caller, std::string_view line, bool logLine = false);
    // Whose console line is running now (the innermost one), or kHostOwner.
    OwnerId currentCaller() const;
    // The name a plug-in was added with, or "host".
    std::string ownerName(OwnerId owner) const;

    // What the console has to say about a line besides doing it: an error
    // (one of its commands failed; the texts listed above) or a notice (it
    // did other than asked, such as clamping a value to the variable's
    // limits). caller is whose line it was.
    struct ConsoleReport {
        enum class Kind { Error, Notice } kind;
        OwnerId caller;
        std::string text;
    };
    using ReportSink = std::function<void(const ConsoleReport&)>;
    // While a sink is set it alone receives the reports; with none they are
    // written to the log.
    void setReportSink(ReportSink sink);
    // Hands a report to the sink (or the log); a plug-in's handle reports
    // its refused sets through this.
    void report(ConsoleReport report);
    void registerCommand(std::string name, std::string description, CommandHandler handler,
                         OwnerId owner = kHostOwner);
    void removeCommand(std::string_view name);
    struct CommandInfo {
        std::string name;
        std::string description;
    };
    std::vector<CommandInfo> commands() const;
    bool hasCommand(std::string_view name) const;

    // --- console log ----------------------------------------------------------
    void log(std::string line);
    // Replaces the sink. While a sink is set it alone receives the lines;
    // with none they are kept in logLines().
    void setLogSink(LogSink sink);
    // The lines written while no sink was set.
    const std::vector<std::string>& logLines() const;
    void clearLog();

    // --- game state -----------------------------------------------------------
    GameState& gameState();
    bool isInFreeplay();
    bool isInCustomTraining();
    bool isInOnlineGame();
    bool isInReplay();
    bool cameraPresent();
    bool localCarPresent();
    // The queries made since the current frame began (or since clearQueries).
    const std::vector<GameQuery>& queries() const;
    void clearQueries();

    // --- registrations ----------------------------------------------------------
    // One registration the host received, with what the call passed: a console
    // variable (also when the name existed already, whose registration keeps
    // the first call's values), an event hook or a frame callback.
    struct RegistrationCall {
        enum class Kind { Variable, Hook, FrameCallback } kind;
        OwnerId owner;
        std::string name;  // Variable: its name; Hook: the event; FrameCallback: empty
        // Variable only:
        std::string defaultValue{};
        std::string description{};
        VariableLimits limits{};
        bool searchable = false;
        bool saveToConfig = false;
    };
    using RegistrationObserver = std::function<void(const RegistrationCall&)>;
    // Observes every registration call as the host receives it, hooks and
    // frame callbacks only while their owner was not dropped.
    void setRegistrationObserver(RegistrationObserver observer);

    // --- events and frames ------------------------------------------------------
    void hookEvent(std::string eventName, std::function<void(std::string)> callback, OwnerId owner);
    void registerDrawable(std::function<void(CanvasWrapper)> callback, OwnerId owner);
    // Calls every hook of the event in registration order.
    void fireEvent(const std::string& eventName);
    // Calls every frame callback once, in registration order, with a canvas that
    // carries the new frame number (the first frame is 1).
    void runFrame();
    // The number of frames run so far.
    std::uint64_t frameNumber() const;

    using Delivery = host::Delivery;
    using DeliveryObserver = std::function<void(const Delivery&)>;
    // Observes sets made through a plug-in's CVarWrapper and lines a plug-in
    // executes through its CVarManagerWrapper.
    void setDeliveryObserver(DeliveryObserver observer);
    // Observes every name a plug-in asks its console handle for (getCvar),
    // found or not, before the host answers.
    using LookupObserver = std::function<void(const std::string& name)>;
    void setLookupObserver(LookupObserver observer);
    void noteLookup(const std::string& name);
    // Whether binding a shared value writes the variable's value into it at
    // once (the default), or leaves it alone until the variable next changes,
    // as some hosts do: a plug-in then reads the value itself.
    void setBindingsWriteAtOnce(bool writeAtOnce);
    bool bindingsWriteAtOnce() const;
    // Passes a delivery to the observer; the SDK handles call this, after
    // asking whether anyone observes, so that a frame without an observer does
    // not copy the texts.
    bool observesDeliveries() const;
    void noteDelivery(const Delivery& delivery);

    // An exception escaping a callback (frame, hook or command) is caught for
    // that call and reported through this with the owner's name ("host" for the
    // host), where it happened and its message; <where> is
    // 'frame callback', 'hook "<event>"' or 'command "<name>"'; where names
    // the callback whatever the message says. The default writes one log
    // line: plug-in '<name>' failed in <where>: <message>
    using FaultReporter = std::function<void(const std::string& plugin, const std::string& where,
                                             const std::string& message)>;
    void setFaultReporter(FaultReporter reporter);
    // How a fault is worded wherever it is told: plug-in '<name>' failed in <where>
    static std::string faultSubject(const std::string& plugin, const std::string& where);

private:
    HostModel();
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace host
