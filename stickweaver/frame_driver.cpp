#include <optional>
#include <string>

#include "stickweaver/stickweaver.h"
#include "stickweaver/templates/activity_gate.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/number_text.h"

namespace {

// The gate's questions, put to the host only when the gate asks them. The
// camera asked for is held here until the frame ends.
struct HostQuestions {
    stickweaver& plugin;
    std::optional<CameraWrapper>& camera;

    bool cameraPresent() { return !camera.emplace(plugin.gameWrapper->GetCamera()).IsNull(); }
    bool workWhileSpectating() { return *plugin.workWhileSpectating; }
    bool localCarPresent() { return !plugin.gameWrapper->GetLocalCar().IsNull(); }
};

}  // namespace

void stickweaver::onFrame(CanvasWrapper /*canvas*/) {
    // All four queries are made every frame, before any decision.
    sw::GameStateAnswers answers;
    answers.freeplay = gameWrapper->IsInFreeplay();
    answers.customTraining = gameWrapper->IsInCustomTraining();
    answers.online = gameWrapper->IsInOnlineGame();
    answers.replay = gameWrapper->IsInReplay();
    answers.replayPlayback = replayPlaybackActive;
    std::optional<CameraWrapper> camera;
    HostQuestions ask{*this, camera};
    if (!sw::activityGate(answers, ask).acts) {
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
