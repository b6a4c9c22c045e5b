/*
 * Keeps the state behind the plug-in handles: plug-ins, console variables, game answers, observers
 * and the log. Each plug-in receives an owner id when added, and dropping it uses that id to
 * remove its hooks, draw callbacks, commands and bindings, while variables stay. Faults and
 * reports go to an installed receiver or else to the log, which in turn hands lines to its sink or
 * keeps them.
 */
#include "host/host_model.h"

#include <utility>

#include "host_sdk/plugin.h"
#include "src/host_state.h"

namespace host {

// An id without a plug-in record, including one already forgotten, is named as the host.
std::string HostModel::State::ownerName(OwnerId owner) const {
    const auto found = plugins.find(owner);
    return found != plugins.end() ? found->second.name : "host";
}

void HostModel::State::reportFault(OwnerId owner, const std::string& where,
                                   const std::string& message) {
    // An installed reporter takes the place of the log line. It is called through a copy, so it
    // may replace itself while running.
    if (const FaultReporter reporter = faultReporter) {
        reporter(ownerName(owner), where, message);
        return;
    }
    log(faultSubject(ownerName(owner), where) + ": " + message);
}

// For plug-in demo and the place hook this gives: plug-in 'demo' failed in hook.
std::string HostModel::faultSubject(const std::string& plugin, const std::string& where) {
    return "plug-in '" + plugin + "' failed in " + where;
}

// Credits the innermost caller at this moment, so it has to be called while the line concerned is
// still running.
void HostModel::State::report(ConsoleReport::Kind kind, std::string text) {
    deliverReport(ConsoleReport{kind, currentCaller(), std::move(text)});
}

void HostModel::State::deliverReport(ConsoleReport report) {
    // A copy, as for the log sink: the sink may replace itself.
    if (const ReportSink sink = reportSink) {
        sink(report);
        return;
    }
    log(std::move(report.text));
}

void HostModel::State::log(std::string line) {
    // A copy, so a sink that logs or replaces itself stays sound.
    if (const LogSink sink = logSink) {
        // The sink owns the lines: keeping them as well would grow for as long
        // as the host runs.
        sink(line);
        return;
    }
    logLines.push_back(std::move(line));
}

std::shared_ptr<HostModel> HostModel::create() {
    // The constructor is private so that every model is owned by a shared
    // pointer: the handles it gives out keep it alive.
    return std::shared_ptr<HostModel>(new HostModel());
}

HostModel::HostModel() : state_(std::make_unique<State>()) {}

HostModel::~HostModel() = default;

// --- plug-ins ----------------------------------------------------------------

OwnerId HostModel::attach(std::string name, BakkesMod::Plugin::BakkesModPlugin& plugin) {
    // Comes first because both handles are built with the id.
    const OwnerId owner = addPlugin(std::move(name));
    // Each handle shares ownership of the model, so the model lives at least as long as the
    // plug-in holds one.
    plugin.cvarManager = std::make_shared<CVarManagerWrapper>(shared_from_this(), owner);
    plugin.gameWrapper = std::make_shared<GameWrapper>(shared_from_this(), owner);
    return owner;
}

OwnerId HostModel::addPlugin(std::string name) {
    // Ids count up and are not taken back when a plug-in is forgotten, so an old handle cannot
    // pass for a newer plug-in.
    const OwnerId owner = state_->nextOwner++;
    state_->plugins.emplace(owner, PluginEntry{std::move(name)});
    return owner;
}

void HostModel::dropPlugin(OwnerId owner) {
    const auto found = state_->plugins.find(owner);
    // The exchange sets the flag and returns its former state in one step, so a second drop, like
    // an unknown id, ends here. The flag is already set when the entries below are released.
    if (found == state_->plugins.end() || std::exchange(found->second.dropped, true)) {
        return;
    }
    // Marks the owner's entries dead (a snapshot may still hold them) and
    // tells erase_if to drop them.
    const auto release = [owner](const auto& entry) {
        if (entry->owner != owner) {
            return false;
        }
        entry->alive = false;
        return true;
    };
    std::erase_if(state_->hooks, release);
    std::erase_if(state_->drawables, release);
    std::erase_if(state_->commands,
                  [&release](const auto& named) { return release(named.second); });
    // Only the bindings go. The variables and their values remain for the player and for a plug-in
    // loaded again.
    for (const auto& named : state_->variables) {
        named.second->dropBindings(owner);
    }
}

void HostModel::forgetPlugin(OwnerId owner) {
    // Has to precede the erase: without a record dropPlugin returns early, and the plug-in's
    // hooks, commands and bindings would stay behind.
    dropPlugin(owner);
    state_->plugins.erase(owner);
}

bool HostModel::pluginDropped(OwnerId owner) const {
    return !state_->accepts(owner);
}

// --- console variables ---------------------------------------------------------

std::shared_ptr<ConsoleVariable> HostModel::registerVariable(std::string name,
                                                             std::string defaultValue,
                                                             std::string description,
                                                             VariableLimits limits, bool searchable,
                                                             bool saveToConfig, OwnerId owner) {
    // Noted before the arguments are moved away below, and for repeated registrations too.
    state_->noteRegistration({RegistrationCall::Kind::Variable, owner, name, defaultValue,
                              description, limits, searchable, saveToConfig});
    // A second registration hands back the variable as it stands: a plug-in
    // loaded again finds the values the player left.
    if (auto existing = findVariable(name)) {
        // The default, description and limits of the repeated call are then ignored.
        return existing;
    }
    auto variable = std::make_shared<ConsoleVariable>(
        name, std::move(defaultValue), std::move(description), limits, searchable, saveToConfig);
    const auto added = state_->variables.emplace(std::move(name), variable).first;
    // The index points at the shared pointer inside the variables entry, so that entry must
    // neither move nor be removed while the index lists it.
    state_->variableIndex.emplace(added->first, &added->second);
    return variable;
}

// An unknown name gives a null pointer, which callers must test.
std::shared_ptr<ConsoleVariable> HostModel::findVariable(std::string_view name) const {
    const auto found = state_->variableIndex.find(name);
    return found != state_->variableIndex.end() ? *found->second : nullptr;
}

std::vector<std::shared_ptr<ConsoleVariable>> HostModel::variables() const {
    std::vector<std::shared_ptr<ConsoleVariable>> all;
    all.reserve(state_->variables.size());
    for (const auto& named : state_->variables) {
        all.push_back(named.second);
    }
    return all;
}

// --- game state ------------------------------------------------------------------

GameState& HostModel::gameState() {
    // A live reference: changes made through it show in the next answers, and reading it directly
    // records no query.
    return state_->game;
}

// Every question is recorded, in order and with repeats, whatever its answer. The host model's
// questions go through here so that none is missed; runFrame empties the record at the start of
// each frame.
bool HostModel::State::answer(GameQuery query, bool result) {
    queries.push_back(query);
    return result;
}

bool HostModel::isInFreeplay() {
    return state_->answer(GameQuery::IsInFreeplay, state_->game.inFreeplay());
}

bool HostModel::isInCustomTraining() {
    return state_->answer(GameQuery::IsInCustomTraining, state_->game.inCustomTraining());
}

bool HostModel::isInOnlineGame() {
    return state_->answer(GameQuery::IsInOnlineGame, state_->game.inOnlineGame());
}

bool HostModel::isInReplay() {
    return state_->answer(GameQuery::IsInReplay, state_->game.inReplay());
}

bool HostModel::cameraPresent() {
    return state_->answer(GameQuery::GetCamera, state_->game.cameraPresent);
}

bool HostModel::localCarPresent() {
    return state_->answer(GameQuery::GetLocalCar, state_->game.localCarPresent);
}

const std::vector<GameQuery>& HostModel::queries() const {
    return state_->queries;
}

void HostModel::clearQueries() {
    state_->queries.clear();
}

// --- observers -------------------------------------------------------------------

void HostModel::setDeliveryObserver(DeliveryObserver observer) {
    state_->deliveryObserver = std::move(observer);
}

// Lets callers skip building a delivery, with its copied texts, when nobody would receive it.
bool HostModel::observesDeliveries() const {
    return static_cast<bool>(state_->deliveryObserver);
}

void HostModel::noteDelivery(const Delivery& delivery) {
    // Called through a copy, so the observer may replace itself while it runs.
    if (const DeliveryObserver observer = state_->deliveryObserver) {
        observer(delivery);
    }
}

void HostModel::setLookupObserver(LookupObserver observer) {
    state_->lookupObserver = std::move(observer);
}

void HostModel::noteLookup(const std::string& name) {
    // Every direct set looks a name up: no copy of an observer that is not there.
    if (!state_->lookupObserver) {
        return;
    }
    const LookupObserver observer = state_->lookupObserver;
    observer(name);
}

// Consulted when a binding is made, so a change affects later bindings and not those already in
// place.
void HostModel::setBindingsWriteAtOnce(bool writeAtOnce) {
    state_->bindingsWriteAtOnce = writeAtOnce;
}

bool HostModel::bindingsWriteAtOnce() const {
    return state_->bindingsWriteAtOnce;
}

void HostModel::setRegistrationObserver(RegistrationObserver observer) {
    state_->registrationObserver = std::move(observer);
}

void HostModel::State::noteRegistration(const RegistrationCall& call) const {
    // A copy, as for the other observers: the observer may replace itself.
    if (const RegistrationObserver observer = registrationObserver) {
        observer(call);
    }
}

void HostModel::setFaultReporter(FaultReporter reporter) {
    state_->faultReporter = std::move(reporter);
}

void HostModel::setReportSink(ReportSink sink) {
    state_->reportSink = std::move(sink);
}

// Unlike the state's own report, this takes the owner from the caller, which suits errors raised
// outside a console line.
void HostModel::report(ConsoleReport report) {
    state_->deliverReport(std::move(report));
}

std::string HostModel::ownerName(OwnerId owner) const {
    return state_->ownerName(owner);
}

}  // namespace host
