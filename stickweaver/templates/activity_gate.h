#pragma once

#include <string_view>

namespace sw {

// The rule that decides whether the plug-in acts in a frame, in the steps the
// frame driver takes them, each with the reason for its answer. The host's
// explain command asks the same steps, so what it says is what the plug-in
// does. Pure: the caller makes the host queries, in the frame driver's order,
// and only those a step asks for.

// What the four game-state queries answered, and the replay-playback flag
// the two hooked events keep.
struct GameStateAnswers {
    bool freeplay = false;
    bool customTraining = false;
    bool online = false;
    bool replay = false;
    bool replayPlayback = false;
};

struct GateAnswer {
    bool passes = false;
    std::string_view why;
};

// Online, the gate passes while no replay playback runs; offline, in free
// play, custom training or a replay.
GateAnswer stateGate(const GameStateAnswers& answers);

// Asked only when the state gate passed: without a camera nothing happens.
GateAnswer cameraTest(bool cameraPresent);

enum class SpectatingVerdict { Pass, Stop, AskForLocalCar };
struct SpectatingAnswer {
    SpectatingVerdict verdict = SpectatingVerdict::Stop;
    std::string_view why;
};

// Asked only when the camera test passed. Without "work while spectating"
// the plug-in keeps to free play and custom training; with it, online play
// counts only while spectating, which needs the local car: then the verdict
// is AskForLocalCar and spectatingWithLocalCar decides.
SpectatingAnswer spectatingRule(bool workWhileSpectating, bool online, bool replay);
GateAnswer spectatingWithLocalCar(bool localCarPresent);

}  // namespace sw
