#include "host_session.h"

#include <algorithm>

#include "command_args.h"
#include "command_error.h"
#include "controller_sample.h"
#include "explain.h"
#include "interrupts.h"
#include "line_runner.h"
#include "plugin_commands.h"

namespace swhost {
namespace {

// exec inside exec is fine; a file that runs itself is not.
constexpr int kMaxExecDepth = 16;
constexpr std::int64_t kMaxFramesPerCommand = 100'000'000;

int intValueOf(const host::HostModel& host, const char* name, int fallback) {
    const auto variable = host.findVariable(name);
    if (!variable) {
        return fallback;
    }
    try {
        return std::stoi(variable->value());
    } catch (const std::exception&) {
        return fallback;
    }
}

}  // namespace

HostSession::HostSession(const SessionSettings& settings)
    : host_(host::HostModel::create()),
      console_(host_, output_),
      calls_(output_),
      faults_(output_),
      registry_(host_, output_, calls_, faults_, settings.moduleFolder),
      frames_(*host_, calls_, faults_),
      trace_(output_, [this](host::OwnerId owner) { return registry_.nameOf(owner); }),
      game_(console_, frames_, calls_),
      controllers_(console_),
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
        if (config_) {
            const bool reading = std::exchange(readingSettings_, true);
            config_->applyWaiting(console_);
            readingSettings_ = reading;
        }
    });
    frames_.addAfterFrame([this] { controllers_.noticeHotPlug(); });
    registerCommands();
}

HostSession::~HostSession() {
    shutdown();
}

void HostSession::readConfig() {
    if (config_) {
        readingSettings_ = true;
        config_->read(console_);
        readingSettings_ = false;
    }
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
        saveFailed_ = !config_->save(*host_, output_);
    }
    registry_.unloadAll();
    faults_.flush();
    controllers_.unplugAll();
    return !saveFailed_;
}

void HostSession::requestQuit() {
    if (!confirmUnsavedQuit_ || !config_ || quitAskedOnce_) {
        quit_ = true;
        return;
    }
    const bool saved = config_->save(*host_, output_);
    if (saved && !config_->keptAside()) {
        savedAtQuit_ = true;
        quit_ = true;
        return;
    }
    quitAskedOnce_ = true;
    output_.info(saved ? config_->path().string() +
                             " is left as it was and this session's settings are in " +
                             config_->asidePath().string() + ": quit again to leave"
                       : std::string("the settings are not saved: quit again to leave without "
                                     "them (the save is tried once more)"));
}

void HostSession::addDeliveryListener(
    std::function<void(const host::HostModel::Delivery&)> listener) {
    deliveryListeners_.push_back(std::move(listener));
}

void HostSession::registerCommands() {
    console_.addCommand("help", "List every command with a one-line description",
                        [this](const CommandArgs&) { printHelp(); });
    console_.addCommand("cvarlist",
                        "List console variables (optionally those starting with a prefix)",
                        [this](const CommandArgs& args) { printVariables(args); });
    console_.addCommand("echo", "Print the words that follow",
                        [this](const CommandArgs& args) { output_.info(joinWords(args)); });
    console_.addCommand("exec", "Run the console lines of a file", [this](const CommandArgs& args) {
        expectArgCount(args, 1, 1, "exec FILE");
        exec(args[0]);
    });
    const auto quit = [this](const CommandArgs& args) {
        expectArgCount(args, 0, 0, "quit");
        if (readingSettings_) {
            throw CommandError("quit and exit are not run from the settings file");
        }
        requestQuit();
    };
    console_.addCommand("quit", "Save the settings file and leave", quit);
    console_.addCommand("exit", "Save the settings file and leave", quit);
    console_.addCommand(
        "frames", "Run N frames now (Ctrl-C stops them)", [this](const CommandArgs& args) {
            expectArgCount(args, 1, 1, "frames N");
            runFrames(parseInteger(args[0], 0, kMaxFramesPerCommand, "the frame count"));
        });
    console_.addCommand("trace", "Print every delivery a plug-in makes (on) or not (off)",
                        [this](const CommandArgs& args) {
                            expectArgCount(args, 1, 1, "trace on|off");
                            trace_.setEnabled(parseSwitch(args[0], "trace"));
                        });
    console_.addCommand("explain",
                        "Show what a template slot (1-9) or a quoted template does with the "
                        "controller now, and whether the plug-in acts now",
                        [this](const CommandArgs& args) { explain(args); });
    console_.addCommand("saveconfig", "Write the settings file now",
                        [this](const CommandArgs& args) {
                            expectArgCount(args, 0, 0, "saveconfig");
                            if (!config_) {
                                throw CommandError("this run has no settings file (see --config)");
                            }
                            if (!config_->save(*host_, output_)) {
                                throw CommandError("the settings file was not saved");
                            }
                            if (!config_->keptAside()) {
                                output_.info("settings written to " + config_->path().string());
                            }
                        });
    // What the interactive front end alone offers answers elsewhere that it
    // needs the interactive console; runInteractive puts the real ones in place.
    for (const char* name : {"clear", "live", "pause", "resume"}) {
        console_.addCommand(name, "Only in the interactive console", [name](const CommandArgs&) {
            throw CommandError(std::string(name) + " works only in the interactive console");
        });
    }
    registerPluginCommands(console_, registry_, calls_);
    game_.registerCommands();
    controllers_.registerCommands();
}

void HostSession::runFrames(std::int64_t count) {
    if (calls_.inside()) {
        throw CommandError("frames cannot run from inside a plug-in's callback");
    }
    for (std::int64_t i = 0; i < count && !quit_; ++i) {
        if (workShouldStop()) {
            throw CommandError("frames: " + stopCause() + " stopped them after " +
                               std::to_string(i) + " of " + std::to_string(count));
        }
        frames_.runFrame();
    }
}

void HostSession::printHelp() {
    const auto commands = host_->commands();
    std::size_t width = 0;
    for (const auto& command : commands) {
        width = std::max(width, command.name.size());
    }
    for (const auto& command : commands) {
        std::string line = command.name;
        line.append(width + 2 - command.name.size(), ' ');
        output_.info(line + command.description);
    }
}

void HostSession::printVariables(const CommandArgs& args) {
    expectArgCount(args, 0, 1, "cvarlist [PREFIX]");
    const std::string prefix = args.empty() ? "" : args[0];
    std::size_t shown = 0;
    for (const auto& variable : host_->variables()) {
        if (variable->name().compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        ++shown;
        std::string line = variable->name() + " = \"" + variable->value() + "\"";
        if (!variable->description().empty()) {
            line += "  " + variable->description();
        }
        output_.info(line);
    }
    output_.info(std::to_string(shown) + " variable" + (shown == 1 ? "" : "s"));
}

void HostSession::exec(const std::string& file) {
    const std::string shown = visibleText(file);
    if (execDepth_ >= kMaxExecDepth) {
        throw CommandError("exec " + shown + ": files run each other too deep (" +
                           std::to_string(kMaxExecDepth) + " levels)");
    }
    OpenedLines opened = openLines(file);
    if (!opened.reader) {
        throw CommandError("exec " + shown + ": cannot open it: " + opened.error);
    }
    ++execDepth_;
    std::size_t firstFailure = 0;
    const LinesOutcome outcome = readLines(
        *opened.reader, shown, output_,
        [&](const InputLine& line, std::size_t number) {
            if (!console_.run(line.text) && firstFailure == 0) {
                firstFailure = number;
            }
            return !quit_;
        },
        [] { return workShouldStop(); });
    --execDepth_;
    if (outcome.stopped && workShouldStop()) {
        throw CommandError("exec " + shown + ": " + stopCause() + " stopped it at line " +
                           std::to_string(outcome.lastLine));
    }
    if (outcome.refused) {
        throw CommandError("exec " + shown + ": stopped at line " +
                           std::to_string(outcome.lastLine));
    }
    if (firstFailure != 0) {
        throw CommandError("exec " + shown + ": line " + std::to_string(firstFailure) + " failed");
    }
}

void HostSession::explain(const CommandArgs& args) {
    if (args.empty()) {
        throw CommandError("usage: explain SLOT (1 to 9) | explain \"TEMPLATE\"");
    }
    std::string templateText;
    if (args.size() == 1 && args[0].size() == 1 && args[0][0] >= '1' && args[0][0] <= '9') {
        const std::string name = "aCommand" + args[0];
        const auto variable = host_->findVariable(name);
        if (!variable) {
            throw CommandError("no variable " + name + ": is the plug-in loaded?");
        }
        templateText = variable->value();
    } else {
        templateText = joinWords(args);
    }
    const ControllerSample sample = sampleController(*host_);
    DeliverySettings settings;
    settings.logMode = intValueOf(*host_, "stickweaver_LogMode", 0);
    settings.forceExecute = intValueOf(*host_, "stickweaver_ForceExecute", 0) != 0;
    settings.variableExists = [this](const std::string& name) {
        return host_->findVariable(name) != nullptr;
    };
    const Explanation explanation = explainTemplate(templateText, sample.values, settings);
    GateInputs gate;
    gate.state = host_->gameState();
    gate.replayPlayback = game_.playbackRunning();
    gate.workWhileSpectating = intValueOf(*host_, "stickweaver_workWhileSpectating", 0) != 0;
    for (const auto& line :
         explanationLines(templateText, sample.source, explanation, explainGate(gate))) {
        output_.info(line);
    }
}

}  // namespace swhost
