/*
 * Checks what explainTemplate, explanationLines and explainGate return for inputs built by hand,
 * without starting a session. A template goes in with controller readings and delivery settings,
 * and the tests compare the resulting line, the two delivery flags and the sentence that gives the
 * reason. One test passes such a result on to explanationLines to check the printed layout. The
 * gate is tested separately, from a game state and two switches. Every loop builds fresh settings
 * or inputs per case, so no case depends on the one before.
 */
#include "tools/explain.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace host_program {
namespace {

// One row of the table: a template and the settings it meets, then what explainTemplate must
// answer. The line is compared whole, while the reason is compared only by its beginning, so the
// wording after that may change freely.
struct ExplainCase {
    const char* what;
    std::string templateText;
    int logMode;
    bool forceExecute;
    bool delivered;
    bool directSet;
    std::string line;
    std::string howStartsWith;
};

TEST(Explain, SaysHowEachTemplateWouldBeDelivered) {
    // All rows use lt = 0.5. In "boost_power lt*2" the value is computed, 0.5 * 2 = 1, and printed
    // with six decimals, while in "boost_power ltx" the reading is only put in place with four,
    // giving "0.5000x". A direct set needs exactly one blank, a known variable and a value that
    // begins with a number. Forced execution and log mode 1 turn it into a console command, and
    // mode 3 delivers nothing although the line is still worked out.
    const ExplainCase cases[] = {
        {"a known variable and one blank", "boost_power lt*2", 0, false, true, true,
         "boost_power 1.000000", "direct set of boost_power to 1:"},
        {"an unknown variable", "unknown_thing lt*2", 0, false, true, false,
         "unknown_thing 1.000000", "executed as a console command: no console variable is named"},
        {"two blanks", "say lt x", 0, false, true, false, "say 0.5000 x",
         "executed as a console command: the line holds 2 blanks"},
        {"no blank", "lt", 0, false, true, false, "0.5000",
         "executed as a console command: the line holds no blank"},
        {"a value that is no number", "boost_power x+lt", 0, false, true, false,
         "boost_power x+0.5000", "executed as a console command: the value after the blank"},
        {"a leading number is enough", "boost_power ltx", 0, false, true, true,
         "boost_power 0.5000x", "direct set of boost_power to 0.5:"},
        {"forced execution", "boost_power lt*2", 0, true, true, false, "boost_power 1.000000",
         "executed as a console command: stickweaver_ForceExecute is on"},
        {"log mode 1", "boost_power lt*2", 1, false, true, false, "boost_power 1.000000",
         "executed as a console command with the log flag"},
        {"log mode 2", "boost_power lt*2", 2, false, true, true, "boost_power 1.000000",
         "direct set of boost_power to 1:"},
        {"log mode out of range", "boost_power lt*2", 3, false, false, false,
         "boost_power 1.000000", "never delivered: stickweaver_LogMode is 3"},
        {"no variable in the template", "boost_power 1", 0, false, false, false, "",
         "never delivered: the template holds no controller variable"},
        {"an implied multiplication alone", "x 2(3)", 0, false, true, false, "x 6.000000",
         "executed as a console command: no console variable is named 'x'"},
        {"an empty slot", "", 0, false, false, false, "", "nothing: the template is empty"},
    };
    sw::ControllerReadings values{};
    values.lt = 0.5f;
    // The only name the lookup below will find; "unknown_thing" and "x" are absent, which gives
    // the rows about a missing console variable.
    const std::set<std::string> known{"boost_power"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeliverySettings settings;
        settings.logMode = c.logMode;
        settings.forceExecute = c.forceExecute;
        // The lookup holds a reference to the set, which is declared outside the loop and so
        // outlives each settings object. An empty optional means that no variable has that name.
        settings.variable = [&known](const std::string& name) -> std::optional<VariableShape> {
            if (known.count(name) == 0) {
                return std::nullopt;
            }
            return VariableShape{host::VariableKind::Float, {}};
        };
        const Explanation out = explainTemplate(c.templateText, values, settings);
        EXPECT_EQ(out.delivered, c.delivered);
        EXPECT_EQ(out.directSet, c.directSet);
        EXPECT_EQ(out.line, c.line);
        // rfind with start position 0 can match only at the very beginning, so the result is 0 for
        // a matching prefix and npos for anything else. The full reason is printed when the check
        // fails.
        EXPECT_EQ(out.how.rfind(c.howStartsWith, 0), 0u) << out.how;
    }
}

// The template has two blanks, so it is no candidate for a direct set and the settings need no
// variable lookup. Mode 3 is left out because nothing is delivered there.
TEST(Explain, OnlyLogModeTwoMentionsThePeriodicResend) {
    sw::ControllerReadings values{};
    values.lt = 0.5f;
    for (const int logMode : {0, 1, 2}) {
        SCOPED_TRACE(logMode);
        DeliverySettings settings;
        settings.logMode = logMode;
        const std::string how = explainTemplate("say lt x", values, settings).how;
        const bool mentionsResend =
            how.find("every 120th active frame it is executed with the log flag instead") !=
            std::string::npos;
        // Comparing two truth values checks both directions: the phrase must be present in mode 2
        // and absent in modes 0 and 1.
        EXPECT_EQ(mentionsResend, logMode == 2) << how;
        EXPECT_NE(how.find("(when the line changes"), std::string::npos) << how;
    }
}

TEST(Explain, ShowsTheSubstitutedTextWithNegativeValuesAsTilde) {
    sw::ControllerReadings values{};
    // The tilde keeps the sign of a reading apart from the minus operator. With lslr = -0.25,
    // "1+lslr" becomes "1+~0.2500", which still evaluates to 1 - 0.25 = 0.75.
    values.lslr = -0.25f;
    DeliverySettings settings;
    // This lookup finds a variable for every name, so "steer" counts as known.
    settings.variable = [](const std::string&) -> std::optional<VariableShape> {
        return VariableShape{};
    };
    const Explanation out = explainTemplate("steer 1+lslr", values, settings);
    EXPECT_EQ(out.substituted, "steer 1+~0.2500");
    EXPECT_EQ(out.line, "steer 0.750000");
    // The gate result is written by hand here instead of coming from explainGate, so this test
    // depends only on how the lines are laid out.
    const auto lines = explanationLines("steer 1+lslr", "slot 0", out, {true, "in free play"});
    // A wrong count ends the test here, before the checks below index into the vector.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "template:    steer 1+lslr");
    EXPECT_EQ(lines[2], "substituted: steer 1+~0.2500");
    EXPECT_EQ(lines[3], "line:        steer 0.750000");
    EXPECT_EQ(lines[4], "acts now:    yes: in free play");
}

// One row of the gate table: the game state and switches, then the verdict and its exact reason.
struct GateCase {
    const char* what;
    host::GameMode mode;
    bool camera;
    bool localCar;
    bool playback;
    bool workWhileSpectating;
    bool acts;
    std::string why;
};

// explain asks the frame driver's gate, step by step, and says the reason of
// the step that decided.
TEST(Explain, SaysWhetherThePluginActsNowAndWhy) {
    using host::GameMode;
    // The rows show which step wins. The mode is judged first, then the camera. A running playback
    // stops the plug-in online but not in free play, and a car of one's own stops it online even
    // with workWhileSpectating on.
    const GateCase cases[] = {
        {"main menu", GameMode::MainMenu, true, true, false, false, false,
         "not in free play, custom training, a replay or an online game"},
        {"free play", GameMode::Freeplay, true, true, false, false, true,
         "in free play; a camera; offline, not in a replay"},
        {"custom training without a camera", GameMode::CustomTraining, false, true, false, false,
         false, "the game has no camera"},
        {"a replay, not spectating", GameMode::Replay, true, true, false, false, false,
         "in a replay, and stickweaver_workWhileSpectating is off"},
        {"a replay, spectating", GameMode::Replay, true, true, false, true, true,
         "in a replay; a camera; offline, stickweaver_workWhileSpectating is on"},
        {"online with a car", GameMode::OnlineGame, true, true, false, true, false,
         "online with a car of one's own, not spectating"},
        {"online without a car", GameMode::OnlineGame, true, false, false, true, true,
         "online, no replay playback running; a camera; online without a car of one's own: "
         "spectating"},
        {"online, not spectating", GameMode::OnlineGame, true, false, false, false, false,
         "online, and stickweaver_workWhileSpectating is off"},
        {"online during a replay playback", GameMode::OnlineGame, true, false, true, true, false,
         "online while a replay playback runs"},
        {"free play during a replay playback", GameMode::Freeplay, true, true, true, false, true,
         "in free play; a camera; offline, not in a replay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GateInputs inputs;
        inputs.state.mode = c.mode;
        inputs.state.cameraPresent = c.camera;
        inputs.state.localCarPresent = c.localCar;
        inputs.replayPlayback = c.playback;
        inputs.workWhileSpectating = c.workWhileSpectating;
        const GateExplanation gate = explainGate(inputs);
        EXPECT_EQ(gate.acts, c.acts);
        // The whole text must match. When the plug-in acts, the reason joins the three passed
        // steps with semicolons; when it does not, it names only the step that refused.
        EXPECT_EQ(gate.why, c.why);
    }
}

}  // namespace
}  // namespace host_program
