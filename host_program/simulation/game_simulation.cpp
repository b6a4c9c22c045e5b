/*
 * Lets console commands play the part of the game: they set where it is and what it has, create
 * its variables, fire its events and run its frames. The simple settings are written straight into
 * the host's game state, which printState reads back. Frames and events go through ModuleCalls,
 * which knows whether a plug-in's callback is running: then frames are refused, while an event
 * waits for the callback to end. Whether a replay is playing back is not part of that state; it is
 * kept here and follows the events that pass through fire.
 */
#include "simulation/game_simulation.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "console/command_args.h"
#include "console/failure.h"
#include "console/interrupts.h"

namespace host_program {
namespace {

// The most that one "frames" command accepts; a larger count is refused before any frame runs, not
// cut down to this.
constexpr std::int64_t kMaxFramesPerCommand = 100'000'000;

// One game mode as it is typed in the "game" command and as "state" shows it.
struct ModeName {
    std::string_view word;
    host::GameMode mode;
    std::string_view shown;
};

// Read both ways: modeNamed goes from word to mode, shownMode from mode to text. A new mode needs
// a row and a larger array size here, and its word in the refusal below and in the help and usage
// of "game".
constexpr std::array<ModeName, 5> kModes{{
    {"menu", host::GameMode::MainMenu, "main menu"},
    {"freeplay", host::GameMode::Freeplay, "free play"},
    {"training", host::GameMode::CustomTraining, "custom training"},
    {"online", host::GameMode::OnlineGame, "online game"},
    {"replay", host::GameMode::Replay, "replay"},
}};

// The word must match exactly, upper and lower case included. *mode stays as it was when the word
// is unknown, which matters because the "game" command passes the live game state.
bool modeNamed(const std::string& word, host::GameMode* mode, std::string* err) {
    for (const auto& named : kModes) {
        if (named.word == word) {
            *mode = named.mode;
            return true;
        }
    }
    return fail(
        err, "unknown game state '" + word + "': use menu, freeplay, training, online or replay");
}

std::string_view shownMode(host::GameMode mode) {
    for (const auto& named : kModes) {
        if (named.mode == mode) {
            return named.shown;
        }
    }
    // Reached only by a mode that has no row in kModes.
    return "?";
}

const char* yesNo(bool value) {
    return value ? "true" : "false";
}

}  // namespace

// Console and calls are kept by reference and must outlive this object. leaving is asked before
// each frame, so it must hold a function: calling an empty one throws.
GameSimulation::GameSimulation(Console& console, ModuleCalls& calls, std::function<bool()> leaving)
    : console_(console), calls_(calls), leaving_(std::move(leaving)) {}

// The handlers keep this, so the object must live as long as the console can run them. Each checks
// its argument count first, and && or an early return keeps args from being read past its end.
void GameSimulation::registerCommands() {
    console_.addCommand(
        "game", "Set where the game is: menu, freeplay, training, online, replay",
        [this](const CommandArgs& args, std::string* err) {
            // The mode is written in place and no event is fired with it; plug-ins see the change
            // when they next ask.
            return expectArgCount(args, 1, 1, "game menu|freeplay|training|online|replay", err) &&
                   modeNamed(args[0], &console_.host().gameState().mode, err);
        });
    console_.addCommand("camera", "Give the game a camera (on) or none (off)",
                        [this](const CommandArgs& args, std::string* err) {
                            return expectArgCount(args, 1, 1, "camera on|off", err) &&
                                   parseSwitch(args[0], "camera",
                                               &console_.host().gameState().cameraPresent, err);
                        });
    console_.addCommand("car", "Give the player a car of their own (on) or none, spectating (off)",
                        [this](const CommandArgs& args, std::string* err) {
                            return expectArgCount(args, 1, 1, "car on|off", err) &&
                                   parseSwitch(args[0], "car",
                                               &console_.host().gameState().localCarPresent, err);
                        });
    console_.addCommand("playback",
                        "Fire the replay-playback event: begin (BeginState) or end (EndState)",
                        [this](const CommandArgs& args, std::string* err) {
                            const char* usage = "playback begin|end";
                            if (!expectArgCount(args, 1, 1, usage, err)) {
                                return false;
                            }
                            // Short words for two event names that "event" can fire as well; both
                            // ways end in fire, so the playback state follows either.
                            if (args[0] == "begin") {
                                return fire(kReplayPlaybackBegin, err);
                            }
                            if (args[0] == "end") {
                                return fire(kReplayPlaybackEnd, err);
                            }
                            return fail(err, std::string("usage: ") + usage);
                        });
    console_.addCommand("event", "Fire any game event by its full name",
                        [this](const CommandArgs& args, std::string* err) {
                            if (args.empty()) {
                                return fail(err, "usage: event NAME");
                            }
                            // The words are joined again because an event name may contain spaces.
                            return fire(joinWords(args), err);
                        });
    console_.addCommand(
        "cvar", "Create a game variable for templates to drive: cvar NAME DEFAULT [DESCRIPTION]",
        [this](const CommandArgs& args, std::string* err) {
            if (args.size() < 2) {
                return fail(err, "usage: cvar NAME DEFAULT [DESCRIPTION]");
            }
            // Everything from the third word on is the description: "cvar speed 1.5 how fast"
            // gives the name speed, the value 1.5 and the description "how fast".
            return createVariable(args[0], args[1], joinWords(args, 2), err);
        });
    console_.addCommand("state", "Show the game state the plug-ins see",
                        [this](const CommandArgs& args, std::string* err) {
                            if (!expectArgCount(args, 0, 0, "state", err)) {
                                return false;
                            }
                            printState();
                            return true;
                        });
    console_.addCommand("frames", "Run N frames now (Ctrl-C stops them)",
                        [this](const CommandArgs& args, std::string* err) {
                            std::int64_t count = 0;
                            // A count of 0 is accepted and runs nothing.
                            return expectArgCount(args, 1, 1, "frames N", err) &&
                                   parseInteger(args[0], 0, kMaxFramesPerCommand, "the frame count",
                                                &count, err) &&
                                   runFrames(count, err);
                        });
}

// Runs up to count frames, one after the other, before it returns. When the host is leaving, the
// rest are dropped and the command still succeeds; an interruption makes it fail.
bool GameSimulation::runFrames(std::int64_t count, std::string* err) {
    if (calls_.inside()) {
        return fail(err, "frames cannot run from inside a plug-in's callback");
    }
    for (std::int64_t i = 0; i < count && !leaving_(); ++i) {
        // Asked before each frame, so a frame that has begun is finished and i is the number of
        // frames done: a stop noticed at i = 250 of 1000 says "after 250 of 1000".
        if (workShouldStop()) {
            return fail(err, "frames: " + stopCause() + " stopped them after " + std::to_string(i) +
                                 " of " + std::to_string(count));
        }
        calls_.runFrame();
    }
    return true;
}

bool GameSimulation::createVariable(const std::string& name, const std::string& value,
                                    const std::string& description, std::string* err) {
    if (name.empty() || name.find_first_of(" \t;\"") != std::string::npos) {
        return fail(err, "a variable name is one word without quotes or ';'");
    }
    // A second "cvar" with the same name is refused, so it cannot change the value or description
    // of the first.
    if (console_.host().findVariable(name)) {
        return fail(err, "a variable named " + name + " exists already");
    }
    // A variable would take the command's name over: "quit" would no longer leave.
    if (console_.host().hasCommand(name)) {
        return fail(err, name + " is a command, so no variable may be named so (help lists them)");
    }
    // The game's own settings: the host does not save them for the player.
    const auto variable =
        console_.host().registerVariable(name, value, description, {}, true, false);
    double number = 0.0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, number);
    // Float only if the whole text is one finite number. "1.5" passes; "1.5x" stops before the
    // end, "+1" and an empty text do not parse, and "inf" parses but is not finite. Those
    // variables keep the kind they were registered with.
    if (error == std::errc() && stop == end && std::isfinite(number)) {
        variable->setKind(host::VariableKind::Float);
    }
    return true;
}

// The playback state changes at once, even when the event itself has to wait, so "state" can say
// "running" before the plug-ins have been told.
bool GameSimulation::fire(const std::string& eventName, std::string* err) {
    if (eventName == kReplayPlaybackBegin) {
        playbackRunning_ = true;
    } else if (eventName == kReplayPlaybackEnd) {
        playbackRunning_ = false;
    }
    // From inside a module callback the event waits until that call is over.
    return calls_.runOrDefer(
        [this, eventName](std::string*) {
            calls_.fireEvent(eventName);
            return true;
        },
        err);
}

void GameSimulation::printState() {
    const host::GameState& state = console_.host().gameState();
    console_.output().info(std::string("game: ") + std::string(shownMode(state.mode)) +
                           ", camera " + (state.cameraPresent ? "present" : "none") +
                           ", local car " + (state.localCarPresent ? "present" : "none") +
                           ", replay playback " + (playbackRunning_ ? "running" : "not running"));
    // These answers follow from the mode alone: at most one is true, and in the main menu all four
    // are false. Camera, car and playback do not affect them.
    console_.output().info(std::string("queries: IsInFreeplay ") +
                           yesNo(state.mode == host::GameMode::Freeplay) + ", IsInCustomTraining " +
                           yesNo(state.mode == host::GameMode::CustomTraining) +
                           ", IsInOnlineGame " + yesNo(state.mode == host::GameMode::OnlineGame) +
                           ", IsInReplay " + yesNo(state.mode == host::GameMode::Replay));
}

}  // namespace host_program
