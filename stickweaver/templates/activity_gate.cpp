#include "stickweaver/templates/activity_gate.h"

namespace sw {

GateAnswer stateGate(const GameStateAnswers& answers) {
    if (answers.online) {
        if (answers.replayPlayback) {
            return {false, "online while a replay playback runs"};
        }
        return {true, "online, no replay playback running"};
    }
    if (answers.freeplay) {
        return {true, "in free play"};
    }
    if (answers.customTraining) {
        return {true, "in custom training"};
    }
    if (answers.replay) {
        return {true, "in a replay"};
    }
    return {false, "not in free play, custom training, a replay or an online game"};
}

GateAnswer cameraTest(bool cameraPresent) {
    if (!cameraPresent) {
        return {false, "the game has no camera"};
    }
    return {true, "a camera"};
}

SpectatingAnswer spectatingRule(bool workWhileSpectating, bool online, bool replay) {
    if (!workWhileSpectating) {
        if (replay) {
            return {SpectatingVerdict::Stop,
                    "in a replay, and stickweaver_workWhileSpectating is off"};
        }
        if (online) {
            return {SpectatingVerdict::Stop, "online, and stickweaver_workWhileSpectating is off"};
        }
        return {SpectatingVerdict::Pass, "offline, not in a replay"};
    }
    if (online) {
        return {SpectatingVerdict::AskForLocalCar, "online: acts only while spectating"};
    }
    return {SpectatingVerdict::Pass, "offline, stickweaver_workWhileSpectating is on"};
}

GateAnswer spectatingWithLocalCar(bool localCarPresent) {
    if (localCarPresent) {
        return {false, "online with a car of one's own, not spectating"};
    }
    return {true, "online without a car of one's own: spectating"};
}

}  // namespace sw
