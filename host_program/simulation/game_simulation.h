#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "console/console.h"
#include "plugins/module_calls.h"

namespace host_program {

inline constexpr const char* kReplayPlaybackBegin =
    "Function GameEvent_Soccar_TA.ReplayPlayback.BeginState";
inline constexpr const char* kReplayPlaybackEnd =
    "Function GameEvent_Soccar_TA.ReplayPlayback.EndState";

// The game the host pretends to run: where the player is (what the four
// game-state queries answer), whether a camera and a local car exist, the
// replay-playback events, and game variables for templates to drive.
class GameSimulation {
public:
    // leaving says when the host was asked to leave: frames N stops there.
    GameSimulation(Console& console, ModuleCalls& calls, std::function<bool()> leaving);

    void registerCommands();

    // Whether the host last fired the replay-playback begin event (and no end since).
    bool playbackRunning() const { return playbackRunning_; }

private:
    bool fire(const std::string& eventName, std::string* err);
    bool runFrames(std::int64_t count, std::string* err);
    bool createVariable(const std::string& name, const std::string& value,
                        const std::string& description, std::string* err);
    void printState();

    Console& console_;
    ModuleCalls& calls_;
    std::function<bool()> leaving_;
    // What the host last fired; the plug-in keeps its own flag.
    bool playbackRunning_ = false;
};

}  // namespace host_program
