#pragma once

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/host_model.h"

namespace host {

// A callable a plug-in registered. Calls go through a snapshot of shared
// pointers, so dropping an entry while it runs (even from inside itself)
// neither destroys the running callable nor lets a dropped entry be called:
// the alive flag is checked before every call.
template <typename Callable>
struct Registration {
    OwnerId owner;
    Callable callable;
    bool alive = true;
};

struct EventHook {
    std::string eventName;
    std::function<void(std::string)> callback;
};

struct ConsoleCommand {
    std::string name;
    std::string description;
    CommandHandler handler;
};

using HookEntry = Registration<EventHook>;
using DrawableEntry = Registration<std::function<void(CanvasWrapper)>>;
using CommandEntry = Registration<ConsoleCommand>;

// A plug-in the host knows: its name for reports, and whether it was dropped.
struct PluginEntry {
    std::string name;
    bool dropped = false;
};

struct HostModel::State {
    // The plug-ins added and not yet forgotten: a host that loads and unloads
    // for hours holds one entry per loaded plug-in, not one per load.
    std::map<OwnerId, PluginEntry> plugins;
    OwnerId nextOwner = kHostOwner + 1;

    std::map<std::string, std::shared_ptr<ConsoleVariable>, std::less<>> variables;
    // The same variables by name for lookups, which every frame makes several
    // of: a hash beats walking the ordered map's string compares. The keys
    // are views of variables' keys (a map's keys never move), and variables
    // are never removed.
    std::unordered_map<std::string_view, const std::shared_ptr<ConsoleVariable>*> variableIndex;
    std::map<std::string, std::shared_ptr<CommandEntry>, std::less<>> commands;
    std::vector<std::shared_ptr<HookEntry>> hooks;
    std::vector<std::shared_ptr<DrawableEntry>> drawables;
    // runFrame's copy of drawables, kept so a frame allocates nothing.
    std::vector<std::shared_ptr<DrawableEntry>> frameSnapshot;

    std::vector<std::string> logLines;
    LogSink logSink;

    GameState game;
    std::vector<GameQuery> queries;
    std::uint64_t frameNumber = 0;

    DeliveryObserver deliveryObserver;
    LookupObserver lookupObserver;
    bool bindingsWriteAtOnce = true;
    RegistrationObserver registrationObserver;
    FaultReporter faultReporter;
    ReportSink reportSink;
    // The owners of the console lines running now, the innermost last.
    std::vector<OwnerId> callers;
    OwnerId currentCaller() const { return callers.empty() ? kHostOwner : callers.back(); }

    void log(std::string line);
    void noteRegistration(const RegistrationCall& call) const;
    // A report about the console line running now.
    void report(ConsoleReport::Kind kind, std::string text);
    void deliverReport(ConsoleReport report);
    // Records the query and hands back its result.
    bool answer(GameQuery query, bool result);
    // One command of a console line; words holds at least the first word.
    bool runCommand(const std::vector<std::string>& words);
    // Owners are handed out in increasing order and never again, so an owner
    // below nextOwner that is no longer known was dropped and forgotten.
    bool accepts(OwnerId owner) const {
        if (owner == kHostOwner || owner >= nextOwner) {
            return true;
        }
        const auto found = plugins.find(owner);
        return found != plugins.end() && !found->second.dropped;
    }
    std::string ownerName(OwnerId owner) const;
    void reportFault(OwnerId owner, const std::string& where, const std::string& message);

    // Runs one call into a plug-in; an exception is reported, never passed on.
    // Returns false when the call threw. The report names the call as
    // <kind> or, with a subject, <kind> "<subject>"; it is put together only
    // when needed, since calls run every frame.
    template <typename Call>
    bool guarded(OwnerId owner, std::string_view kind, std::string_view subject, Call&& call) {
        try {
            std::forward<Call>(call)();
            return true;
        } catch (const std::exception& error) {
            reportFault(owner, describeCall(kind, subject), error.what());
        } catch (...) {
            reportFault(owner, describeCall(kind, subject), "unknown exception");
        }
        return false;
    }

    static std::string describeCall(std::string_view kind, std::string_view subject) {
        std::string text(kind);
        if (!subject.empty()) {
            text.append(" \"").append(subject).append("\"");
        }
        return text;
    }
};

}  // namespace host
