/*
 * Drives the host model through the console and game handles a plug-in receives when it is
 * attached, and checks the effect on the model's side. Values set and lines executed through the
 * console handle pass the delivery observer, which the fixture turns into short texts carrying the
 * owner id, so one comparison covers kind, owner, content and order. Game queries are answered
 * from a state the test sets and are recorded by the model until the next frame or an explicit
 * clear. Several tests keep a handle, or the variable behind it, past the point where it is valid
 * or its owner is dropped, to pin down what it may still do.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/host_model.h"
#include "host_sdk/cvar_manager_wrapper.h"
#include "host_sdk/game_wrapper.h"
#include "host_sdk/plugin.h"

namespace host {
namespace {

// A direct set reads like "set 1 boost_power=0.5" and an executed line like "exec 1 nope
// (logged)", where the number is the owner id.
std::string describe(const HostModel::Delivery& delivery) {
    if (delivery.kind == HostModel::Delivery::Kind::DirectSet) {
        return "set " + std::to_string(delivery.owner) + " " + delivery.variable + "=" +
               delivery.value;
    }
    return "exec " + std::to_string(delivery.owner) + " " + delivery.line +
           (delivery.logFlag ? " (logged)" : "");
}

// The handles as one loaded plug-in holds them.
class SdkHandlesTest : public ::testing::Test {
protected:
    SdkHandlesTest() {
        model->setDeliveryObserver([this](const HostModel::Delivery& delivery) {
            deliveries.push_back(describe(delivery));
        });
    }

    std::shared_ptr<HostModel> model = HostModel::create();
    BakkesMod::Plugin::BakkesModPlugin plugin;
    // The order of these members matters: attaching needs the model and the plug-in object above,
    // and the handles copied below are there only after it.
    OwnerId owner = model->attach("stickweaver", plugin);
    std::shared_ptr<CVarManagerWrapper> cvarManager = plugin.cvarManager;
    std::shared_ptr<GameWrapper> gameWrapper = plugin.gameWrapper;
    std::vector<std::string> deliveries;
};

TEST_F(SdkHandlesTest, RegisteredVariableIsValidAndBindsAtOnce) {
    auto index = std::make_shared<int>(0);
    CVarWrapper registered = cvarManager->registerCvar("stickweaver_ControllerIndex", "-1",
                                                       "Locked controller index (-1 = Auto-find)",
                                                       true, true, -1.0f, true, 3.0f, true);
    ASSERT_TRUE(registered);
    registered.bindTo(index);
    // Binding copies the current value into the target straight away, so the 0 it was made with
    // becomes the default, -1, without any set.
    EXPECT_EQ(*index, -1);

    const auto variable = model->findVariable("stickweaver_ControllerIndex");
    ASSERT_NE(variable, nullptr);
    // No argument of the registration names a kind. After an int has been bound, the variable
    // counts as an integer one.
    EXPECT_EQ(variable->kind(), VariableKind::Int);
    EXPECT_TRUE(variable->limits().hasMin);
    EXPECT_EQ(variable->limits().max, 3.0f);
    EXPECT_EQ(variable->description(), "Locked controller index (-1 = Auto-find)");
}

TEST_F(SdkHandlesTest, SecondRegistrationThroughTheHandleKeepsTheValue) {
    auto first = std::make_shared<std::string>();
    cvarManager
        ->registerCvar("aCommand1", "", "Command 1 to execute", true, false, 0, false, 0, true)
        .bindTo(first);
    // The quotes keep the text with its space together as one argument and are not part of the
    // stored value.
    model->execute("aCommand1 \"boost_power lt*2\"");

    auto second = std::make_shared<std::string>();
    // Registered again with its default, which must not overwrite the value set in between. The
    // new binding starts from that kept value, and the earlier binding stays in place.
    CVarWrapper again = cvarManager->registerCvar("aCommand1", "", "Command 1 to execute", true,
                                                  false, 0, false, 0, true);
    again.bindTo(second);
    EXPECT_EQ(again.getStringValue(), "boost_power lt*2");
    EXPECT_EQ(*second, "boost_power lt*2");
    EXPECT_EQ(*first, "boost_power lt*2");
}

TEST_F(SdkHandlesTest, SetThroughTheHandleReachesBoundValuesAndTheObserver) {
    auto index = std::make_shared<int>(0);
    cvarManager
        ->registerCvar("stickweaver_ControllerIndex", "-1", "", true, true, -1.0f, true, 3.0f, true)
        .bindTo(index);
    auto power = std::make_shared<std::string>();
    cvarManager->registerCvar("boost_power", "0", "", true, false, 0, false, 0, true).bindTo(power);

    cvarManager->getCvar("stickweaver_ControllerIndex").setValue(2);
    EXPECT_EQ(*index, 2);
    // 8 lies above the maximum of 3, so 3 is stored, written to the bound int and reported to the
    // observer. The observer sees the stored value, not the requested one.
    cvarManager->getCvar("stickweaver_ControllerIndex").setValue(8);
    EXPECT_EQ(*index, 3);
    // Bound to a string, so the number arrives as text. It has to be the short form 1.004 and not
    // the longer digits of the nearest float.
    cvarManager->getCvar("boost_power").setValue(1.004f);
    EXPECT_EQ(*power, "1.004");
    EXPECT_EQ(cvarManager->getCvar("boost_power").getStringValue(), "1.004");

    const std::string id = std::to_string(owner);
    EXPECT_EQ(deliveries, (std::vector<std::string>{"set " + id + " stickweaver_ControllerIndex=2",
                                                    "set " + id + " stickweaver_ControllerIndex=3",
                                                    "set " + id + " boost_power=1.004"}));
}

TEST_F(SdkHandlesTest, RefusedFloatSetIsLoggedAndKeepsTheValue) {
    cvarManager->registerCvar("boost_power", "0.5", "", true, false, 0, false, 0, true);
    cvarManager->getCvar("boost_power").setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(model->findVariable("boost_power")->value(), "0.5");
    EXPECT_EQ(model->logLines(),
              std::vector<std::string>{"Cannot set boost_power to \"nan\": not a finite number"});
    // The refused set is still delivered, with the value the variable kept, so a delivery alone
    // does not prove that a value changed.
    EXPECT_EQ(deliveries,
              std::vector<std::string>{"set " + std::to_string(owner) + " boost_power=0.5"});
}

TEST_F(SdkHandlesTest, MissingVariableGivesAnInvalidHandleThatDoesNothing) {
    // Asking for a name nobody registered gives a handle that tests false. The calls below go
    // through it on purpose: they must neither fail nor create the variable nor reach the
    // observer.
    CVarWrapper missing = cvarManager->getCvar("boost_power");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.getStringValue(), "");
    missing.setValue(1.0f);
    missing.setValue(1);
    missing.bindTo(std::make_shared<int>(0));
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(model->findVariable("boost_power"), nullptr);
}

TEST_F(SdkHandlesTest, ExecutedLinesAreObservedAndLoggedOnlyWithTheFlag) {
    cvarManager->registerCvar("boost_power", "0", "", true, false, 0, false, 0, true);
    // The flag decides about the log alone. The line is executed and observed either way.
    cvarManager->executeCommand("boost_power 0.25", false);
    EXPECT_TRUE(model->logLines().empty());
    cvarManager->executeCommand("boost_power 0.75", true);
    // Leaving the flag out means the line is logged. It is written before it runs, so the log
    // shows "nope" first and the complaint about it second, and the observer sees it although it
    // failed.
    cvarManager->executeCommand("nope");
    EXPECT_EQ(model->findVariable("boost_power")->value(), "0.75");
    EXPECT_EQ(model->logLines(), (std::vector<std::string>{"boost_power 0.75", "nope",
                                                           "Unknown command or variable: nope"}));
    const std::string id = std::to_string(owner);
    EXPECT_EQ(deliveries, (std::vector<std::string>{"exec " + id + " boost_power 0.25",
                                                    "exec " + id + " boost_power 0.75 (logged)",
                                                    "exec " + id + " nope (logged)"}));
}

TEST_F(SdkHandlesTest, LogWritesOneLine) {
    cvarManager->log("lt: 0.5020 rt: 0.0000");
    EXPECT_EQ(model->logLines(), std::vector<std::string>{"lt: 0.5020 rt: 0.0000"});
}

TEST_F(SdkHandlesTest, BindingsThroughTheHandleBelongToThePlugin) {
    auto flag = std::make_shared<bool>(true);
    CVarWrapper handle =
        cvarManager->registerCvar("stickweaver_logInputs", "0", "", true, true, 0, true, 1, true);
    handle.bindTo(flag);
    EXPECT_FALSE(*flag);
    model->dropPlugin(owner);
    // Back to the test's own copy: the drop released the binding although the handle to the
    // variable is still held.
    EXPECT_EQ(flag.use_count(), 1);

    // A handle kept past the drop can no longer hand the host a value to hold.
    auto late = std::make_shared<bool>(false);
    // The variable still exists, so the handle does not become invalid with the drop. It is the
    // dropped owner that makes the host refuse the value.
    handle.bindTo(late);
    EXPECT_EQ(late.use_count(), 1);
    EXPECT_EQ(model->findVariable("stickweaver_logInputs")->bindingCount(), 0u);
}

// The mode and the two presence flags are what a case sets; the remaining flags are the answers
// expected from the mode.
struct GameCase {
    GameMode mode;
    bool cameraPresent;
    bool localCarPresent;
    bool freeplay, customTraining, onlineGame, replay;
};

TEST_F(SdkHandlesTest, GameQueriesFollowTheGameStateAndAreRecorded) {
    // Camera and car are varied apart from the mode: the replay case has a car and no camera,
    // online play the reverse. An answer derived from the mode would fail here.
    const GameCase cases[] = {
        {GameMode::MainMenu, false, false, false, false, false, false},
        {GameMode::Freeplay, true, true, true, false, false, false},
        {GameMode::CustomTraining, true, false, false, true, false, false},
        {GameMode::OnlineGame, true, false, false, false, true, false},
        {GameMode::Replay, false, true, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        model->gameState() = GameState{c.mode, c.cameraPresent, c.localCarPresent};
        // No frame runs between the cases, so the record would otherwise grow from one case to the
        // next.
        model->clearQueries();

        EXPECT_EQ(gameWrapper->IsInFreeplay(), c.freeplay);
        EXPECT_EQ(gameWrapper->IsInCustomTraining(), c.customTraining);
        EXPECT_EQ(gameWrapper->IsInOnlineGame(), c.onlineGame);
        EXPECT_EQ(gameWrapper->IsInReplay(), c.replay);
        EXPECT_EQ(gameWrapper->GetCamera().IsNull(), !c.cameraPresent);
        EXPECT_EQ(gameWrapper->GetLocalCar().IsNull(), !c.localCarPresent);

        // Queries are listed in the order of the calls, and one that returned a null object counts
        // like the others.
        EXPECT_EQ(model->queries(),
                  (std::vector<GameQuery>{GameQuery::IsInFreeplay, GameQuery::IsInCustomTraining,
                                          GameQuery::IsInOnlineGame, GameQuery::IsInReplay,
                                          GameQuery::GetCamera, GameQuery::GetLocalCar}));
    }
}

TEST_F(SdkHandlesTest, QueryRecordStartsAfreshWithEveryFrame) {
    gameWrapper->RegisterDrawable([this](CanvasWrapper) { gameWrapper->IsInReplay(); });
    // Asked outside a frame, so it has to be gone from the record once the first frame has run.
    gameWrapper->IsInFreeplay();
    // Repeated so that a record which is emptied once but then keeps growing would fail in the
    // second round.
    for (int frame = 0; frame < 3; ++frame) {
        model->runFrame();
        EXPECT_EQ(model->queries(), std::vector<GameQuery>{GameQuery::IsInReplay});
    }
}

TEST_F(SdkHandlesTest, HooksAndDrawablesGoThroughTheGameHandle) {
    std::vector<std::string> seen;
    gameWrapper->HookEvent("Function GameEvent_Soccar_TA.ReplayPlayback.BeginState",
                           [&seen](std::string event) { seen.push_back(event); });
    gameWrapper->RegisterDrawable([&seen](CanvasWrapper canvas) {
        seen.push_back("frame " + std::to_string(canvas.frameNumber()));
    });
    model->runFrame();
    model->fireEvent("Function GameEvent_Soccar_TA.ReplayPlayback.BeginState");
    model->runFrame();
    // The frame and the event after this add nothing, which is why the expected list ends at
    // "frame 2".
    model->dropPlugin(owner);
    model->runFrame();
    model->fireEvent("Function GameEvent_Soccar_TA.ReplayPlayback.BeginState");
    EXPECT_EQ(seen,
              (std::vector<std::string>{
                  "frame 1", "Function GameEvent_Soccar_TA.ReplayPlayback.BeginState", "frame 2"}));
}

}  // namespace
}  // namespace host
