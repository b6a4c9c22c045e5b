#include <string>

#include "stickweaver/stickweaver.h"
#include "stickweaver/templates/activity_gate.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/number_text.h"

bool stickweaver::spectatingRulePasses(bool online, bool inReplay) {
    const sw::SpectatingAnswer rule = sw::spectatingRule(*workWhileSpectating, online, inReplay);
    if (rule.verdict == sw::SpectatingVerdict::AskForLocalCar) {
        return sw::spectatingWithLocalCar(!gameWrapper->GetLocalCar().IsNull()).passes;
    }
    return rule.verdict == sw::SpectatingVerdict::Pass;
}

void stickweaver::onFrame(CanvasWrapper /*canvas*/) {
    // All four queries are made every frame, before any decision.
    sw::GameStateAnswers answers;
    answers.freeplay = gameWrapper->IsInFreeplay();
    answers.customTraining = gameWrapper->IsInCustomTraining();
    answers.online = gameWrapper->IsInOnlineGame();
    answers.replay = gameWrapper->IsInReplay();
    answers.replayPlayback = replayPlaybackActive;
    if (!sw::stateGate(answers).passes) {
        return;
    }
    const CameraWrapper camera = gameWrapper->GetCamera();  // held until the frame ends
    if (!sw::cameraTest(!camera.IsNull()).passes ||
        !spectatingRulePasses(answers.online, answers.replay)) {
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
    for (const sw::ControllerValue& row : sw::kControllerValueTable) {
        const double value = sw::ControllerValues.*row.member;
        cvarManager->log(row.inputLogLabel + (": " + sw::formatSixDecimals(value)));
    }
}
