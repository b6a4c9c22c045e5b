#include "stickweaver/templates/activity_gate.h"

namespace sw {

std::string_view gateReasonText(GateReason reason) {
    switch (reason) {
        case GateReason::OnlineDuringPlayback:
            return "online while a replay playback runs";
        case GateReason::OnlineNoPlayback:
            return "online, no replay playback running";
        case GateReason::InFreeplay:
            return "in free play";
        case GateReason::InCustomTraining:
            return "in custom training";
        case GateReason::InReplay:
            return "in a replay";
        case GateReason::NowhereToAct:
            return "not in free play, custom training, a replay or an online game";
        case GateReason::NoCamera:
            return "the game has no camera";
        case GateReason::Camera:
            return "a camera";
        case GateReason::ReplayNotSpectating:
            return "in a replay, and stickweaver_workWhileSpectating is off";
        case GateReason::OnlineNotSpectating:
            return "online, and stickweaver_workWhileSpectating is off";
        case GateReason::OfflineNoReplay:
            return "offline, not in a replay";
        case GateReason::OfflineSpectating:
            return "offline, stickweaver_workWhileSpectating is on";
        case GateReason::OnlineOwnCar:
            return "online with a car of one's own, not spectating";
        case GateReason::OnlineSpectating:
            return "online without a car of one's own: spectating";
    }
    return "";
}

GateStep stateGate(const GameStateAnswers& answers) {
    if (answers.online) {
        return answers.replayPlayback ? GateStep{false, GateReason::OnlineDuringPlayback}
                                      : GateStep{true, GateReason::OnlineNoPlayback};
    }
    if (answers.freeplay) {
        return {true, GateReason::InFreeplay};
    }
    if (answers.customTraining) {
        return {true, GateReason::InCustomTraining};
    }
    if (answers.replay) {
        return {true, GateReason::InReplay};
    }
    return {false, GateReason::NowhereToAct};
}

GateStep cameraTest(bool cameraPresent) {
    return cameraPresent ? GateStep{true, GateReason::Camera}
                         : GateStep{false, GateReason::NoCamera};
}

SpectatingStep spectatingRule(bool workWhileSpectating, bool online, bool replay) {
    if (!workWhileSpectating) {
        if (replay) {
            return {{false, GateReason::ReplayNotSpectating}};
        }
        if (online) {
            return {{false, GateReason::OnlineNotSpectating}};
        }
        return {{true, GateReason::OfflineNoReplay}};
    }
    if (online) {
        return {{false, GateReason::OnlineOwnCar}, true};
    }
    return {{true, GateReason::OfflineSpectating}};
}

GateStep spectatingWithLocalCar(bool localCarPresent) {
    return localCarPresent ? GateStep{false, GateReason::OnlineOwnCar}
                           : GateStep{true, GateReason::OnlineSpectating};
}

}  // namespace sw
