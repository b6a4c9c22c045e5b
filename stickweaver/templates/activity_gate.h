#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <string_view>

namespace sw {

// The rule that decides whether the plug-in acts in a frame. The frame driver
// asks it every frame and the host's explain asks it about now, so what
// explain says is what the plug-in does. The caller makes the four game-state
// queries first; the gate asks for the camera, the setting and the local car
// itself, and only when the rule needs them.

// What the four game-state queries answered, and the replay-playback flag
// the two hooked events keep.
struct GameStateAnswers {
    bool freeplay = false;
    bool customTraining = false;
    bool online = false;
    bool replay = false;
    bool replayPlayback = false;
};

// The reason a step of the gate gave, as a code; gateReasonText words it.
enum class GateReason : std::uint8_t {
    OnlineDuringPlayback,
    OnlineNoPlayback,
    InFreeplay,
    InCustomTraining,
    InReplay,
    NowhereToAct,
    NoCamera,
    Camera,
    ReplayNotSpectating,
    OnlineNotSpectating,
    OfflineNoReplay,
    OfflineSpectating,
    OnlineOwnCar,
    OnlineSpectating,
};

std::string_view gateReasonText(GateReason reason);

// Whether the plug-in acts, with the reason of each step asked, in order: the
// last one decided (a stop), or all of them let it act.
struct GateVerdict {
    bool acts = false;
    std::array<GateReason, 3> steps{};
    std::uint8_t stepCount = 0;
};

// What the gate asks of its caller, and only when it needs the answer: the
// camera once the state passed, the setting "work while spectating" once the
// camera is there, and the local car only online with that setting on.
template <typename T>
concept GateQuestions = requires(T& ask) {
    { ask.cameraPresent() } -> std::convertible_to<bool>;
    { ask.workWhileSpectating() } -> std::convertible_to<bool>;
    { ask.localCarPresent() } -> std::convertible_to<bool>;
};

// The steps, each pure; activityGate takes them in order.
struct GateStep {
    bool passes = false;
    GateReason why = GateReason::NowhereToAct;
};
// Online, the state passes while no replay playback runs; offline, in free
// play, custom training or a replay.
GateStep stateGate(const GameStateAnswers& answers);
GateStep cameraTest(bool cameraPresent);
// Without "work while spectating" the plug-in keeps to free play and custom
// training; with it, online play counts only while spectating, which needs
// the local car: then askForLocalCar is set and spectatingWithLocalCar decides.
struct SpectatingStep {
    GateStep step;
    bool askForLocalCar = false;
};
SpectatingStep spectatingRule(bool workWhileSpectating, bool online, bool replay);
GateStep spectatingWithLocalCar(bool localCarPresent);

template <GateQuestions Questions>
GateVerdict activityGate(const GameStateAnswers& answers, Questions& ask) {
    GateVerdict verdict;
    const auto note = [&verdict](GateStep step) {
        verdict.steps[verdict.stepCount++] = step.why;
        return step.passes;
    };
    if (!note(stateGate(answers)) || !note(cameraTest(ask.cameraPresent()))) {
        return verdict;
    }
    const SpectatingStep rule =
        spectatingRule(ask.workWhileSpectating(), answers.online, answers.replay);
    const GateStep last =
        rule.askForLocalCar ? spectatingWithLocalCar(ask.localCarPresent()) : rule.step;
    verdict.acts = note(last);
    return verdict;
}

}  // namespace sw
