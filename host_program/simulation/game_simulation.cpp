#include "game_commands.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "command_args.h"
#include "command_error.h"

namespace swhost {
namespace {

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

GameSimulation::GameSimulation(Console& console, FrameDriver& frames, ModuleCalls& calls)
    : console_(console), frames_(frames), calls_(calls) {}

void GameSimulation::registerCommands() {
    console_.addCommand("game", "Set where the game is: menu, freeplay, training, online, replay",
                        [this](const CommandArgs& args) {
                            expectArgCount(args, 1, 1, "game menu|freeplay|training|online|replay");
                            console_.host().gameState().mode = modeNamed(args[0]).mode;
                        });
    console_.addCommand(
        "camera", "Give the game a camera (on) or none (off)", [this](const CommandArgs& args) {
            expectArgCount(args, 1, 1, "camera on|off");
            console_.host().gameState().cameraPresent = parseSwitch(args[0], "camera");
        });
    console_.addCommand("car", "Give the player a car of their own (on) or none, spectating (off)",
                        [this](const CommandArgs& args) {
                            expectArgCount(args, 1, 1, "car on|off");
                            console_.host().gameState().localCarPresent =
                                parseSwitch(args[0], "car");
                        });
    console_.addCommand("playback",
                        "Fire the replay-playback event: begin (BeginState) or end (EndState)",
                        [this](const CommandArgs& args) {
                            expectArgCount(args, 1, 1, "playback begin|end");
                            if (args[0] == "begin") {
                                fire(kReplayPlaybackBegin);
                            } else if (args[0] == "end") {
                                fire(kReplayPlaybackEnd);
                            } else {
                                throw CommandError("usage: playback begin|end");
                            }
                        });
    console_.addCommand("event", "Fire any game event by its full name",
                        [this](const CommandArgs& args) {
                            if (args.empty()) {
                                throw CommandError("usage: event NAME");
                            }
                            fire(joinWords(args));
                        });
    console_.addCommand(
        "cvar", "Create a game variable for templates to drive: cvar NAME DEFAULT [DESCRIPTION]",
        [this](const CommandArgs& args) {
            if (args.size() < 2) {
                throw CommandError("usage: cvar NAME DEFAULT [DESCRIPTION]");
            }
            createVariable(args[0], args[1], joinWords(args, 2));
        });
    console_.addCommand("state", "Show the game state the plug-ins see",
                        [this](const CommandArgs& args) {
                            expectArgCount(args, 0, 0, "state");
                            printState();
                        });
}

void GameSimulation::createVariable(const std::string& name, const std::string& value,
                                    const std::string& description) {
    if (name.empty() || name.find_first_of(" \t;\"") != std::string::npos) {
        throw CommandError("a variable name is one word without quotes or ';'");
    }
    if (console_.host().findVariable(name)) {
        throw CommandError("a variable named " + name + " exists already");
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
}

void GameSimulation::fire(const std::string& eventName) {
    if (eventName == kReplayPlaybackBegin) {
        playbackRunning_ = true;
    } else if (eventName == kReplayPlaybackEnd) {
        playbackRunning_ = false;
    }
    // From inside a module callback the event waits until that call is over.
    calls_.runOrDefer([this, eventName] { frames_.fireEvent(eventName); });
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

}  // namespace swhost
