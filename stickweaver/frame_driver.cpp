#include <string>

#include "stickweaver/stickweaver.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/number_text.h"

namespace {

// Offline the plug-in acts in free play, custom training or a replay; online
// only while no replay playback is running.
bool stateGatePasses(bool freeplayOrTraining, bool online, bool inReplay, bool playback) {
    if (online) {
        return !playback;
    }
    return freeplayOrTraining || inReplay;
}

struct InputLogLine {
    const char* label;
    float sw::ControllerReadings::*value;
};

constexpr InputLogLine kInputLogLines[] = {
    {"LT: ", &sw::ControllerReadings::lt},           {"RT: ", &sw::ControllerReadings::rt},
    {"BT: ", &sw::ControllerReadings::bt},           {"LSUp: ", &sw::ControllerReadings::lsup},
    {"LSDown: ", &sw::ControllerReadings::lsdown},   {"LSLeft: ", &sw::ControllerReadings::lsleft},
    {"LSRight: ", &sw::ControllerReadings::lsright}, {"RSUp: ", &sw::ControllerReadings::rsup},
    {"RSDown: ", &sw::ControllerReadings::rsdown},   {"RSLeft: ", &sw::ControllerReadings::rsleft},
    {"RSRight: ", &sw::ControllerReadings::rsright}, {"LSUD: ", &sw::ControllerReadings::lsud},
    {"RSUD: ", &sw::ControllerReadings::rsud},       {"LSLR: ", &sw::ControllerReadings::lslr},
    {"RSLR: ", &sw::ControllerReadings::rslr},
};

}  // namespace

bool stickweaver::spectatingRulePasses(bool online, bool inReplay) {
    if (!*workWhileSpectating) {
        return !inReplay && !online;
    }
    if (online) {
        // Spectating means online without a car of one's own.
        return gameWrapper->GetLocalCar().IsNull();
    }
    return true;
}

void stickweaver::onFrame(CanvasWrapper /*canvas*/) {
    // All four queries are made every frame, before any decision.
    const bool freeplay = gameWrapper->IsInFreeplay();
    const bool training = gameWrapper->IsInCustomTraining();
    const bool online = gameWrapper->IsInOnlineGame();
    const bool replay = gameWrapper->IsInReplay();
    if (!stateGatePasses(freeplay || training, online, replay, replayPlaybackActive)) {
        return;
    }
    const CameraWrapper camera = gameWrapper->GetCamera();  // held until the frame ends
    if (camera.IsNull() || !spectatingRulePasses(online, replay)) {
        return;
    }
    // Logged before the poll, so the dump shows the previous read.
    if (*logInputs) {
        writeInputLog();
    }
    pollController(cvarManager);
    processCommands();
}

void stickweaver::writeInputLog() {
    cvarManager->log("_________________________________");
    for (const InputLogLine& line : kInputLogLines) {
        const double value = sw::ControllerValues.*line.value;
        cvarManager->log(line.label + sw::formatSixDecimals(value));
    }
}
