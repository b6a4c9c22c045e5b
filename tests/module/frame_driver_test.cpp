// The frame driver: the activity gate, the replay hooks and the input log.
#include <array>
#include <string>
#include <vector>

#include "plugin_fixture.h"
#include "stickweaver/templates/command_dispatch.h"
#include "stickweaver/templates/controller_values.h"

namespace {

using host::GameMode;
using host::GameQuery;

// Runs the plug-in one frame at a time in chosen game states and checks whether it acted, what it
// asked the host and what it logged. An active frame shows as a change in sw::frameCounter, and
// the host's recorded queries show how far a stopped frame got. The gate tables vary the state,
// the playback flag and the spectating rule, while the hook test fires the two replay events by
// name. The log tests rely on a frame writing its log before it reads the pad, so they need two
// frames to see one set of values.
const char* const kBegin = "Function GameEvent_Soccar_TA.ReplayPlayback.BeginState";
const char* const kEnd = "Function GameEvent_Soccar_TA.ReplayPlayback.EndState";

// The four questions are expected in this order even when the first already answers true: a free
// play frame still asks the other three. A frame stopped at the state gate asks nothing more.
const std::vector<GameQuery> kStateQueries = {GameQuery::IsInFreeplay,
                                              GameQuery::IsInCustomTraining,
                                              GameQuery::IsInOnlineGame, GameQuery::IsInReplay};

// The camera is asked for only after the state gate has let the frame through. A list that ends
// here fits an active frame as well as one stopped by a missing camera or by the spectating rule.
std::vector<GameQuery> withCamera() {
    auto q = kStateQueries;
    q.push_back(GameQuery::GetCamera);
    return q;
}

// The car comes last, and the tables expect it just for online frames that have a camera and
// workWhileSpectating on, where a car means playing and not spectating.
std::vector<GameQuery> withCameraAndCar() {
    auto q = withCamera();
    q.push_back(GameQuery::GetLocalCar);
    return q;
}

class FrameDriver : public PluginFixture {
protected:
    // Runs one frame in the given state; true when the plug-in acted.
    bool frameActs(GameMode mode, bool camera = true, bool car = true) {
        host->gameState() = host::GameState{mode, camera, car};
        host->clearQueries();
        // The counter is a global, so it is compared with its value just before the frame and not
        // with a fixed number.
        const std::uint32_t before = sw::frameCounter;
        runFrame();
        return sw::frameCounter != before;
    }
};

// One row holds the state to put in place, then whether the frame acts and the exact queries it
// makes. Rows are filled by position, so two bools in the wrong order still compile.
struct GateCase {
    const char* what;
    GameMode mode;
    bool playback;
    bool spectating;  // workWhileSpectating
    bool camera;
    bool car;
    bool acts;
    std::vector<GameQuery> queries;
};

// Take "online player, rule on": no playback runs, so the state gate passes; the camera is there;
// the car that is found shows a player, so the frame stops after GetLocalCar. The row for the
// online spectator differs only in having no car, and acts.
TEST_F(FrameDriver, ActivityGate) {
    const GateCase cases[] = {
        // State gate.
        {"online during playback", GameMode::OnlineGame, true, true, true, false, false,
         kStateQueries},
        {"online during playback, rule off", GameMode::OnlineGame, true, false, true, false, false,
         kStateQueries},
        {"main menu", GameMode::MainMenu, false, false, true, true, false, kStateQueries},
        {"main menu, rule on", GameMode::MainMenu, false, true, true, true, false, kStateQueries},
        {"main menu with playback flag", GameMode::MainMenu, true, true, true, true, false,
         kStateQueries},
        // Camera test.
        {"custom training, no camera", GameMode::CustomTraining, false, false, false, true, false,
         withCamera()},
        {"online spectator, no camera", GameMode::OnlineGame, false, true, false, false, false,
         withCamera()},
        // Spectating rule off.
        {"free play", GameMode::Freeplay, false, false, true, true, true, withCamera()},
        {"free play, playback flag offline", GameMode::Freeplay, true, false, true, true, true,
         withCamera()},
        {"custom training", GameMode::CustomTraining, false, false, true, true, true, withCamera()},
        {"replay offline", GameMode::Replay, false, false, true, true, false, withCamera()},
        {"online with a car", GameMode::OnlineGame, false, false, true, true, false, withCamera()},
        {"online without a car", GameMode::OnlineGame, false, false, true, false, false,
         withCamera()},
        // Spectating rule on.
        {"replay offline, rule on", GameMode::Replay, false, true, true, true, true, withCamera()},
        {"free play, rule on", GameMode::Freeplay, false, true, true, true, true, withCamera()},
        {"online spectator, rule on", GameMode::OnlineGame, false, true, true, false, true,
         withCameraAndCar()},
        {"online player, rule on", GameMode::OnlineGame, false, true, true, true, false,
         withCameraAndCar()},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is set directly instead of through the replay events, and each row writes both
        // switches, so nothing carries over from the row before.
        plugin->replayPlaybackActive = c.playback;
        *plugin->workWhileSpectating = c.spectating;
        EXPECT_EQ(frameActs(c.mode, c.camera, c.car), c.acts);
        // The whole list is compared, so a query added, dropped or moved fails the row even when
        // the frame's outcome is right.
        EXPECT_EQ(host->queries(), c.queries);
    }
}

// There is no camera column because the test gives each of these rows a camera.
struct ReplayInsideCase {
    const char* what;
    GameMode mode;
    bool playback;
    bool spectating;  // workWhileSpectating
    bool car;
    bool acts;
    std::vector<GameQuery> queries;
};

// A replay shown inside free play or an online match: IsInReplay answers true
// beside the mode's own query, and the replay wins unless the plug-in works
// while spectating.
TEST_F(FrameDriver, AReplayInsideFreePlayOrAnOnlineMatch) {
    const ReplayInsideCase cases[] = {
        {"free play and a replay", GameMode::Freeplay, false, false, true, false, withCamera()},
        {"free play and a replay, rule on", GameMode::Freeplay, false, true, true, true,
         withCamera()},
        {"online and a replay", GameMode::OnlineGame, false, false, false, false, withCamera()},
        {"online and a replay, rule on, no car", GameMode::OnlineGame, false, true, false, true,
         withCameraAndCar()},
        {"online and a replay, rule on, a car", GameMode::OnlineGame, false, true, true, false,
         withCameraAndCar()},
        {"online and a replay during playback, rule on", GameMode::OnlineGame, true, true, false,
         false, kStateQueries},
    };
    for (const ReplayInsideCase& c : cases) {
        SCOPED_TRACE(c.what);
        plugin->replayPlaybackActive = c.playback;
        *plugin->workWhileSpectating = c.spectating;
        // frameActs is not used here, as it would replace the state with one built from mode,
        // camera and car alone and lose watchingReplay.
        host::GameState state{c.mode, true, c.car};
        state.watchingReplay = true;
        host->gameState() = state;
        host->clearQueries();
        const std::uint32_t before = sw::frameCounter;
        runFrame();
        EXPECT_EQ(sw::frameCounter != before, c.acts);
        EXPECT_EQ(host->queries(), c.queries);
    }
}

TEST_F(FrameDriver, ReplayHooksHoldOnlineFramesUntilTheEndEvent) {
    exec("stickweaver_workWhileSpectating 1");
    EXPECT_TRUE(frameActs(GameMode::OnlineGame, true, false));
    host->fireEvent(kBegin);
    EXPECT_TRUE(plugin->replayPlaybackActive);
    EXPECT_FALSE(frameActs(GameMode::OnlineGame, true, false));
    // A second begin event without an end between must leave the flag set, and the single end
    // event below must still clear it: the flag is a state, not a count.
    host->fireEvent(kBegin);
    EXPECT_FALSE(frameActs(GameMode::OnlineGame, true, false));
    // Offline the flag has no effect.
    EXPECT_TRUE(frameActs(GameMode::Freeplay));
    host->fireEvent(kEnd);
    EXPECT_FALSE(plugin->replayPlaybackActive);
    EXPECT_TRUE(frameActs(GameMode::OnlineGame, true, false));
}

TEST_F(FrameDriver, ActiveFramePollsThenDispatches) {
    // A fixed index spares the plug-in the search for a pad, so its first frame can already read
    // slot 0. With lt = 255/255 = 1.0 the template gives 2; commands run before the read would
    // have delivered 0.
    exec("stickweaver_ControllerIndex 0");
    exec("aCommand1 \"boost_power lt*2\"");
    host->registerVariable("boost_power", "0", "", {}, true, false);
    scripted_xinput::plug(0, pad(255, 0));
    ASSERT_TRUE(frameActs(GameMode::Freeplay));
    // Read in this very frame, before the commands ran.
    EXPECT_EQ(host->findVariable("boost_power")->value(), "2");
}

// The fifteen values in the order the log writes them: LT, RT, BT, LSUp,
// LSDown, LSLeft, LSRight, RSUp, RSDown, RSLeft, RSRight, LSUD, RSUD, LSLR, RSLR.
using LoggedValues = std::array<const char*, 15>;

// A block is one rule line followed by fifteen lines of label and value. The labels are matched to
// the values by index, so both lists must keep the same order.
std::vector<std::string> logBlock(const LoggedValues& values) {
    static constexpr const char* kLabels[] = {
        "LT: ",      "RT: ",      "BT: ",   "LSUp: ",   "LSDown: ",
        "LSLeft: ",  "LSRight: ", "RSUp: ", "RSDown: ", "RSLeft: ",
        "RSRight: ", "LSUD: ",    "RSUD: ", "LSLR: ",   "RSLR: "};
    std::vector<std::string> lines = {"_________________________________"};
    for (std::size_t i = 0; i < values.size(); ++i) {
        lines.push_back(std::string(kLabels[i]) + values[i]);
    }
    return lines;
}

const LoggedValues kAllZero = {"0.000000", "0.000000", "0.000000", "0.000000", "0.000000",
                               "0.000000", "0.000000", "0.000000", "0.000000", "0.000000",
                               "0.000000", "0.000000", "0.000000", "0.000000", "0.000000"};

// The first frame logs zeros although the pad is already plugged in, because its read comes after
// the log. The second logs that read: LT is 128/255 = 0.501961, BT is RT minus LT, and
// -16384/32768 = -0.5 appears in LSUD and, as a positive 0.5, in LSDown.
TEST_F(FrameDriver, InputLogShowsThePreviousRead) {
    exec("stickweaver_logInputs 1; stickweaver_ControllerIndex 0");
    scripted_xinput::plug(0, pad(128, 0, 0, -16384));
    host->clearLog();
    ASSERT_TRUE(frameActs(GameMode::Freeplay));
    EXPECT_EQ(host->logLines(), logBlock(kAllZero));
    host->clearLog();
    ASSERT_TRUE(frameActs(GameMode::Freeplay));
    EXPECT_EQ(host->logLines(),
              logBlock({"0.501961", "0.000000", "-0.501961", "0.000000", "0.500000", "0.000000",
                        "0.000000", "0.000000", "0.000000", "0.000000", "0.000000", "-0.500000",
                        "0.000000", "0.000000", "0.000000"}));
}

// The pad's arguments run left trigger, right trigger, left stick x and y, right stick x and y,
// whereas the log puts the up-down values before the left-right ones.
struct LogCase {
    const char* what;
    XINPUT_GAMEPAD pad;
    LoggedValues values;
};

// Every stick pushed so that each of the fifteen values differs from every
// other in one row or the next: two rows of the log swapped cannot pass.
TEST_F(FrameDriver, InputLogWritesEachValueUnderItsOwnLabel) {
    // The expected numbers pin two divisors: negative axis values are divided by 32768, so -8192
    // gives exactly -0.25, and positive ones by 32767, so 29490 gives 0.899991 where 32768 would
    // give 0.899963.
    const LogCase cases[] = {
        {"every stick down and left",
         pad(51, 204, -8192, -16384, -24576, -4096),
         {"0.200000", "0.800000", "0.600000", "0.000000", "0.500000", "0.250000", "0.000000",
          "0.000000", "0.125000", "0.750000", "0.000000", "-0.500000", "-0.125000", "-0.250000",
          "-0.750000"}},
        {"every stick up and right",
         pad(102, 25, 9830, 29490, 19661, 13107),
         {"0.400000", "0.098039", "-0.301961", "0.899991", "0.000000", "0.000000", "0.299997",
          "0.400006", "0.000000", "0.000000", "0.600024", "0.899991", "0.400006", "0.299997",
          "0.600024"}},
        {"small axis values and extremes",
         pad(255, 0, 0, -1),
         {"1.000000", "0.000000", "-1.000000", "0.000000", "0.000031", "0.000000", "0.000000",
          "0.000000", "0.000000", "0.000000", "0.000000", "-0.000031", "0.000000", "0.000000",
          "0.000000"}},
    };
    exec("stickweaver_logInputs 1; stickweaver_ControllerIndex 0");
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.what);
        scripted_xinput::plug(0, c.pad);
        ASSERT_TRUE(frameActs(GameMode::Freeplay));  // reads the pad
        // The frame above logged the values of the previous row, or zeros for the first, and these
        // must go before the block is compared.
        host->clearLog();
        ASSERT_TRUE(frameActs(GameMode::Freeplay));  // logs what it read
        EXPECT_EQ(host->logLines(), logBlock(c.values));
    }
}

// The first two frames stop at the state gate and at the camera test with the switch on; the third
// is active with the switch off. Both conditions are thus shown to be needed for a log line.
TEST_F(FrameDriver, NoLogLinesWhenTheFrameStopsOrTheSwitchIsOff) {
    exec("stickweaver_logInputs 1");
    host->clearLog();
    EXPECT_FALSE(frameActs(GameMode::MainMenu));
    EXPECT_FALSE(frameActs(GameMode::Freeplay, false));
    EXPECT_TRUE(host->logLines().empty());
    exec("stickweaver_logInputs 0");
    host->clearLog();
    EXPECT_TRUE(frameActs(GameMode::Freeplay));
    EXPECT_TRUE(host->logLines().empty());
}

TEST_F(FrameDriver, HostThatLetsThePluginGoCallsNoMoreCallbacks) {
    host->dropPlugin(owner);
    const std::uint32_t before = sw::frameCounter;
    // The state would make an attached plug-in act, so an unchanged counter can only come from the
    // callback being gone.
    host->gameState() = host::GameState{GameMode::Freeplay, true, true};
    runFrame();
    host->fireEvent(kBegin);
    EXPECT_EQ(sw::frameCounter, before);
    EXPECT_FALSE(plugin->replayPlaybackActive);
}

}  // namespace
