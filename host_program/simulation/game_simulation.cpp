#include "simulation/game_simulation.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "console/command_args.h"
#include "console/command_error.h"
#include "console/interrupts.h"

namespace host_program {
namespace {

constexpr std::int64_t kMaxFramesPerCommand = 100'000'000;

struct ModeName {
    std::string_view word;
    host::GameMode mode;
    std::string_view shown;
};

constexpr std::array<ModeName, 5> kModes{{
    {"menu", host::GameMode::MainMenu, "main menu"},
    {"freeplay", host::GameMode::Freeplay, "free play"},
    {"training", host::GameMode::CustomTraining, "custom training"},
    {"online", host::GameMode::OnlineGame, "online game"},
    {"replay", host::GameMode::Replay, "replay"},
}};

const ModeName& modeNamed(const std::string& word) {
    for (const auto& mode : kModes) {
        if (mode.word == word) {
            return mode;
        }
    }
    throw CommandError("unknown game state '" + word +
                       "': use menu, freeplay, training, online or replay");
}

std::string_view shownMode(host::GameMode mode) {
    for (const auto& named : kModes) {
        if (named.mode == mode) {
            return named.shown;
        }
    }
    return "?";
}

const char* yesNo(bool value) {
    return value ? "true" : "false";
}

}  // namespace

GameSimulation::GameSimulation(Console& console, ModuleCalls& calls, std::function<bool()> leaving)
    : console_(console), calls_(calls), leaving_(std::move(leaving)) {}

void GameSimulation::registerCommands() {
    console_.addCommand("game", "Set where the game is: menu, freeplay, training, online, replay",
                        [this](const CommandArgs& args) {
                            expectArgCount(args, 1, 1, "game menu|freeplay|training|online|replay");
                            console_.host().gameState().mode = modeNamed(args[0]).mode;
                            return true;
                        });
    console_.addCommand(
        "camera", "Give the game a camera (on) or none (off)", [this](const CommandArgs& args) {
            expectArgCount(args, 1, 1, "camera on|off");
            console_.host().gameState().cameraPresent = parseSwitch(args[0], "camera");
            return true;
        });
    console_.addCommand("car", "Give the player a car of their own (on) or none, spectating (off)",
                        [this](const CommandArgs& args) {
                            expectArgCount(args, 1, 1, "car on|off");
                            console_.host().gameState().localCarPresent =
                                parseSwitch(args[0], "car");
                            return true;
                        });
    console_.addCommand("playback",
                        "Fire the replay-playback event: begin (BeginState) or end (EndState)",
                        [this](const CommandArgs& args) {
                            expectArgCount(args, 1, 1, "playback begin|end");
                            if (args[0] == "begin") {
                                return fire(kReplayPlaybackBegin);
                            }
                            if (args[0] == "end") {
                                return fire(kReplayPlaybackEnd);
                            }
                            return console_.fail("usage: playback begin|end");
                        });
    console_.addCommand("event", "Fire any game event by its full name",
                        [this](const CommandArgs& args) {
                            if (args.empty()) {
                                return console_.fail("usage: event NAME");
                            }
                            return fire(joinWords(args));
                        });
    console_.addCommand(
        "cvar", "Create a game variable for templates to drive: cvar NAME DEFAULT [DESCRIPTION]",
        [this](const CommandArgs& args) {
            if (args.size() < 2) {
                return console_.fail("usage: cvar NAME DEFAULT [DESCRIPTION]");
            }
            return createVariable(args[0], args[1], joinWords(args, 2));
        });
    console_.addCommand("state", "Show the game state the plug-ins see",
                        [this](const CommandArgs& args) {
                            expectArgCount(args, 0, 0, "state");
                            printState();
                            return true;
                        });
    console_.addCommand(
        "frames", "Run N frames now (Ctrl-C stops them)", [this](const CommandArgs& args) {
            expectArgCount(args, 1, 1, "frames N");
            return runFrames(parseInteger(args[0], 0, kMaxFramesPerCommand, "the frame count"));
        });
}

bool GameSimulation::runFrames(std::int64_t count) {
    if (calls_.inside()) {
        return console_.fail("frames cannot run from inside a plug-in's callback");
    }
    for (std::int64_t i = 0; i < count && !leaving_(); ++i) {
        if (workShouldStop()) {
            return console_.fail("frames: " + stopCause() + " stopped them after " +
                                 std::to_string(i) + " of " + std::to_string(count));
        }
        calls_.runFrame();
    }
    return true;
}

bool GameSimulation::createVariable(const std::string& name, const std::string& value,
                                    const std::string& description) {
    if (name.empty() || name.find_first_of(" \t;\"") != std::string::npos) {
        return console_.fail("a variable name is one word without quotes or ';'");
    }
    if (console_.host().findVariable(name)) {
        return console_.fail("a variable named " + name + " exists already");
    }
    // The game's own settings: the host does not save them for the player.
    const auto variable =
        console_.host().registerVariable(name, value, description, {}, true, false);
    double number = 0.0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, number);
    if (error == std::errc() && stop == end && std::isfinite(number)) {
        variable->setKind(host::VariableKind::Float);
    }
    return true;
}

bool GameSimulation::fire(const std::string& eventName) {
    if (eventName == kReplayPlaybackBegin) {
        playbackRunning_ = true;
    } else if (eventName == kReplayPlaybackEnd) {
        playbackRunning_ = false;
    }
    // From inside a module callback the event waits until that call is over.
    return calls_.runOrDefer([this, eventName] {
        calls_.fireEvent(eventName);
        return true;
    });
}

void GameSimulation::printState() {
    const host::GameState& state = console_.host().gameState();
    console_.output().info(std::string("game: ") + std::string(shownMode(state.mode)) +
                           ", camera " + (state.cameraPresent ? "present" : "none") +
                           ", local car " + (state.localCarPresent ? "present" : "none") +
                           ", replay playback " + (playbackRunning_ ? "running" : "not running"));
    console_.output().info(std::string("queries: IsInFreeplay ") +
                           yesNo(state.mode == host::GameMode::Freeplay) + ", IsInCustomTraining " +
                           yesNo(state.mode == host::GameMode::CustomTraining) +
                           ", IsInOnlineGame " + yesNo(state.mode == host::GameMode::OnlineGame) +
                           ", IsInReplay " + yesNo(state.mode == host::GameMode::Replay));
}

}  // namespace host_program
