// The activity gate: whether the plug-in acts, why, and which questions it
// put to its caller to know.
#include "stickweaver/templates/activity_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plays the caller that the gate questions. Each method logs its name before answering, so the
// finished string shows which questions were put, how often and in what order. The logged words
// end in a blank, and the expected strings must carry it too.
struct Asked {
    bool camera = true;
    bool spectating = false;
    bool car = true;
    std::string questions;

    bool cameraPresent() {
        questions += "camera ";
        return camera;
    }
    bool workWhileSpectating() {
        questions += "setting ";
        return spectating;
    }
    bool localCarPresent() {
        questions += "car ";
        return car;
    }
};

// The caller's answers: the camera, "work while spectating", the local car.
struct Answers {
    // With these defaults a case names only what it changes: {} is a camera, no spectating and a
    // car, and {false} takes away just the camera.
    bool camera = true;
    bool spectating = false;
    bool car = true;
};

// One row: the game state and the caller's answers go in; the verdict, the question log and the
// joined reasons must come out.
struct GateCase {
    const char* what;
    sw::GameStateAnswers state;
    Answers answers;
    bool acts;
    std::string questions;
    std::string reasons;
};

// Reads only the first stepCount entries of steps and joins their texts with '; ', in the order
// the gate took them.
std::string reasonsOf(const sw::GateVerdict& verdict) {
    std::string text;
    for (std::size_t step = 0; step < verdict.stepCount; ++step) {
        text += (step == 0 ? "" : "; ") + std::string(sw::gateReasonText(verdict.steps[step]));
    }
    return text;
}

TEST(ActivityGate, AsksOnlyWhatItNeedsAndSaysWhy) {
    // The flags go by position. As the cases use them, the first means free play, the third
    // online, the fourth a replay and the fifth a running playback.
    const sw::GameStateAnswers menu{};
    const sw::GameStateAnswers freeplay{true, false, false, false, false};
    const sw::GameStateAnswers freeplayReplay{true, false, false, true, false};
    const sw::GameStateAnswers online{false, false, true, false, false};
    const sw::GameStateAnswers onlinePlayback{false, false, true, false, true};
    const sw::GameStateAnswers onlineReplay{false, false, true, true, false};
    // The questions grow with how far the gate gets. The menu and a running playback end it before
    // any question, the latter even with spectating allowed and no car. A missing camera ends it
    // before the setting is asked. The car matters only online with the setting on, so free play
    // with a replay never asks for it.
    const GateCase cases[] = {
        {"main menu",
         menu,
         {},
         false,
         "",
         "not in free play, custom training, a replay or an online game"},
        {"online during playback",
         onlinePlayback,
         {true, true, false},
         false,
         "",
         "online while a replay playback runs"},
        {"free play without a camera",
         freeplay,
         {false},
         false,
         "camera ",
         "in free play; the game has no camera"},
        {"free play",
         freeplay,
         {},
         true,
         "camera setting ",
         "in free play; a camera; offline, not in a replay"},
        {"free play and a replay",
         freeplayReplay,
         {},
         false,
         "camera setting ",
         "in free play; a camera; in a replay, and stickweaver_workWhileSpectating is off"},
        {"free play and a replay, spectating",
         freeplayReplay,
         {true, true},
         true,
         "camera setting ",
         "in free play; a camera; offline, stickweaver_workWhileSpectating is on"},
        {"online, not spectating",
         online,
         {},
         false,
         "camera setting ",
         "online, no replay playback running; a camera; online, and "
         "stickweaver_workWhileSpectating is off"},
        {"online and a replay, not spectating",
         onlineReplay,
         {},
         false,
         "camera setting ",
         "online, no replay playback running; a camera; in a replay, and "
         "stickweaver_workWhileSpectating is off"},
        {"online with a car",
         online,
         {true, true, true},
         false,
         "camera setting car ",
         "online, no replay playback running; a camera; online with a car of one's own, not "
         "spectating"},
        {"online and a replay, spectating",
         onlineReplay,
         {true, true, false},
         true,
         "camera setting car ",
         "online, no replay playback running; a camera; online without a car of one's own: "
         "spectating"},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so the log starts empty.
        Asked asked{c.answers.camera, c.answers.spectating, c.answers.car, {}};
        // The gate has to work on this very object and not on a copy, as its log is read
        // afterwards.
        const sw::GateVerdict verdict = sw::activityGate(c.state, asked);
        EXPECT_EQ(verdict.acts, c.acts);
        EXPECT_EQ(asked.questions, c.questions);
        EXPECT_EQ(reasonsOf(verdict), c.reasons);
    }
}

}  // namespace
