/*
 * Runs console lines and keeps the commands they can reach. A line is logged if asked, split, and
 * each command's first word is looked up among the variables and then among the registered
 * commands, so a variable hides a command of the same name. Handlers run through guarded under
 * their owner's id, while the stack of callers lets reports name the plug-in whose line is
 * running.
 */
#include <utility>

#include "host/console_line.h"
#include "host/host_model.h"
#include "src/host_state.h"

namespace host {
namespace {

// The first word is the variable's name, so the value starts at the second. Words are joined by
// one blank however many were typed, while blanks inside quotes survive.
std::string joinedValue(const std::vector<std::string>& words) {
    std::string value;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (i > 1) {
            value += ' ';
        }
        value += words[i];
    }
    return value;
}

}  // namespace

bool HostModel::execute(std::string_view line, bool logLine) {
    return executeFor(kHostOwner, line, logLine);
}

bool HostModel::executeFor(OwnerId caller, std::string_view line, bool logLine) {
    // Popping in the destructor keeps the stack right on every way out, exceptions included, and
    // lets a handler run further lines of its own. A copy would pop twice, hence the deleted
    // copying.
    struct CallerScope {
        std::vector<OwnerId>& callers;
        CallerScope(std::vector<OwnerId>& stack, OwnerId owner) : callers(stack) {
            callers.push_back(owner);
        }
        CallerScope(const CallerScope&) = delete;
        CallerScope& operator=(const CallerScope&) = delete;
        ~CallerScope() { callers.pop_back(); }
    } scope(state_->callers, caller);
    if (logLine) {
        log(std::string(line));
    }
    const ConsoleLine parsed = splitConsoleLine(line);
    if (parsed.unterminatedQuote) {
        // Half a line could set a variable to a value the player never meant.
        state_->report(ConsoleReport::Kind::Error,
                       "Unterminated quote, nothing run: " + std::string(line));
        return false;
    }
    bool allSucceeded = true;
    for (const auto& words : parsed.commands) {
        // The call stands left of && so that later commands still run after one has failed. A line
        // without commands counts as a success.
        allSucceeded = state_->runCommand(words) && allSucceeded;
    }
    return allSucceeded;
}

bool HostModel::State::runCommand(const std::vector<std::string>& words) {
    // The splitter hands out no empty command, so there is a first word.
    const std::string& first = words.front();
    if (const auto named = variableIndex.find(first); named != variableIndex.end()) {
        const std::shared_ptr<ConsoleVariable> variable = *named->second;
        if (words.size() == 1) {
            log(first + " = \"" + variable->value() + "\"");
            return true;
        }
        const SetResult result = variable->setText(joinedValue(words));
        if (!result.ok) {
            report(ConsoleReport::Kind::Error, result.error);
        } else if (!result.notice.empty()) {
            // A value changed by a limit is still a success, with a notice.
            report(ConsoleReport::Kind::Notice, result.notice);
        }
        return result.ok;
    }
    const auto found = commands.find(first);
    if (found == commands.end()) {
        report(ConsoleReport::Kind::Error, "Unknown command or variable: " + first);
        return false;
    }
    // Held here so that removing the command from inside itself cannot
    // destroy the handler while it runs.
    const std::shared_ptr<CommandEntry> entry = found->second;
    const std::vector<std::string> args(words.begin() + 1, words.end());
    bool succeeded = false;
    const bool returned =
        guarded(entry->owner, "command", first, [&] { succeeded = entry->callable.handler(args); });
    // Both must hold: guarded has to return true and the handler itself has to report success.
    return returned && succeeded;
}

OwnerId HostModel::currentCaller() const {
    return state_->currentCaller();
}

void HostModel::registerCommand(std::string name, std::string description, CommandHandler handler,
                                OwnerId owner) {
    if (!state_->accepts(owner)) {
        return;
    }
    // The newest registration wins, whoever owned the old one; emplace alone would keep the
    // existing entry.
    removeCommand(name);
    auto entry = std::make_shared<CommandEntry>(
        CommandEntry{owner, ConsoleCommand{name, std::move(description), std::move(handler)}});
    state_->commands.emplace(std::move(name), std::move(entry));
}

void HostModel::removeCommand(std::string_view name) {
    const auto found = state_->commands.find(name);
    if (found != state_->commands.end()) {
        // Marks the entry for anyone still holding it after the erase.
        found->second->alive = false;
        state_->commands.erase(found);
    }
}

std::vector<HostModel::CommandInfo> HostModel::commands() const {
    std::vector<CommandInfo> all;
    all.reserve(state_->commands.size());
    for (const auto& named : state_->commands) {
        all.push_back({named.first, named.second->callable.description});
    }
    return all;
}

bool HostModel::hasCommand(std::string_view name) const {
    return state_->commands.find(name) != state_->commands.end();
}

void HostModel::log(std::string line) {
    state_->log(std::move(line));
}

void HostModel::setLogSink(LogSink sink) {
    state_->logSink = std::move(sink);
}

const std::vector<std::string>& HostModel::logLines() const {
    return state_->logLines;
}

void HostModel::clearLog() {
    state_->logLines.clear();
}

}  // namespace host
