/*
 * Checks what the host model does with callbacks, bindings and commands over the life of the
 * plug-in that owns them. Each registration carries an owner id, and the tests fire events and run
 * frames, then compare the text the callbacks left behind. Dropping an owner has to silence it at
 * once, even in the middle of a frame or an event, and has to release the objects it handed over,
 * which the tests read from shared pointer use counts. The rest covers exceptions thrown by
 * callbacks, forgotten plug-ins, and drops that must change nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_model.h"

namespace host {
namespace {

const std::string kBegin = "Function GameEvent_Soccar_TA.ReplayPlayback.BeginState";
const std::string kEnd = "Function GameEvent_Soccar_TA.ReplayPlayback.EndState";

// Two plug-ins loaded side by side; each callback notes who ran.
class PluginLifetimeTest : public ::testing::Test {
protected:
    void registerAll(OwnerId owner, const std::string& tag) {
        model->hookEvent(
            kBegin, [this, tag](std::string event) { seen.push_back(tag + " " + event); }, owner);
        model->hookEvent(
            kEnd, [this, tag](std::string event) { seen.push_back(tag + " " + event); }, owner);
        model->registerDrawable([this, tag](CanvasWrapper) { seen.push_back(tag + " frame"); },
                                owner);
    }

    // Must stay above the two owner ids, because members are initialised in the order of
    // declaration and both ids are made by calling the model.
    std::shared_ptr<HostModel> model = HostModel::create();
    OwnerId first = model->addPlugin("first");
    OwnerId second = model->addPlugin("second");
    std::vector<std::string> seen;
};

TEST_F(PluginLifetimeTest, HooksAndFramesRunInRegistrationOrderForTheirEventOnly) {
    registerAll(first, "1");
    registerAll(second, "2");
    model->fireEvent(kBegin);
    model->runFrame();
    // No hook has this name, so the event adds nothing to the record.
    model->fireEvent("Function Unhooked");
    EXPECT_EQ(seen, (std::vector<std::string>{"1 " + kBegin, "2 " + kBegin, "1 frame", "2 frame"}));
}

TEST_F(PluginLifetimeTest, DroppedPluginIsNeverCalledAgain) {
    registerAll(first, "1");
    registerAll(second, "2");
    model->dropPlugin(first);

    model->fireEvent(kBegin);
    model->fireEvent(kEnd);
    model->runFrame();
    // What a dropped plug-in registers afterwards is ignored too.
    registerAll(first, "1");
    // The second "2 frame" comes from here. Had the late registration been taken, "1 frame" would
    // follow it.
    model->runFrame();

    EXPECT_EQ(seen, (std::vector<std::string>{"2 " + kBegin, "2 " + kEnd, "2 frame", "2 frame"}));
    EXPECT_TRUE(model->pluginDropped(first));
    EXPECT_FALSE(model->pluginDropped(second));
}

// The module's callables and shared values have their code in the module, so
// the host must let go of every one before the module can be unloaded.
TEST_F(PluginLifetimeTest, DropReleasesEverythingThePluginHandedOver) {
    // The use counts show who still holds a value: one for the local variable here, plus one for
    // each copy the host keeps.
    auto token = std::make_shared<int>(0);
    auto bound = std::make_shared<int>(0);
    auto keptByOther = std::make_shared<bool>(false);
    const auto variable = model->registerVariable("stickweaver_LogMode", "0", "", {}, true, true);
    // Two owners bind to the same variable, so the drop has to pick out bindings by owner and
    // cannot simply clear the variable.
    variable->bindInt(bound, first);
    variable->bindBool(keptByOther, second);
    model->hookEvent(
        kBegin, [token](std::string) {}, first);
    model->registerDrawable([token](CanvasWrapper) {}, first);
    model->registerCommand(
        "sw_cmd", "", [token](const std::vector<std::string>&) { return true; }, first);
    // The local copy plus the captures of the hook, the drawable and the command make 4. Asserted,
    // because a count of 1 after the drop proves nothing unless the host held the copies before.
    ASSERT_EQ(token.use_count(), 4);
    ASSERT_EQ(bound.use_count(), 2);

    model->dropPlugin(first);

    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(bound.use_count(), 1);
    // The test's copy and the binding of the plug-in that was not dropped.
    EXPECT_EQ(keptByOther.use_count(), 2);
    // Commands go with their owner, while the variable looked up next stays.
    EXPECT_TRUE(model->commands().empty());
    EXPECT_NE(model->findVariable("stickweaver_LogMode"), nullptr);
}

TEST_F(PluginLifetimeTest, CallbackDroppingItsOwnPluginMidFrame) {
    auto token = std::make_shared<int>(41);
    model->registerDrawable(
        [this, token](CanvasWrapper) {
            // The host may not destroy this callable while it runs, since the next statements
            // still read the captured pointers. It has to stop further calls now and free the
            // captures later.
            model->dropPlugin(first);
            // Still running: its captures must outlive the drop.
            seen.push_back("1 drops itself " + std::to_string(*token + 1));
        },
        first);
    // Comes after the dropping callback in the same frame, so the owner has to be checked again
    // before each call and not just once when the frame starts.
    model->registerDrawable([this](CanvasWrapper) { seen.push_back("1 later"); }, first);
    model->registerDrawable([this](CanvasWrapper) { seen.push_back("2 frame"); }, second);
    model->hookEvent(
        kBegin, [this](std::string) { seen.push_back("1 hook"); }, first);

    model->runFrame();
    // The count is read before the next frame, so the release cannot be put off until then.
    EXPECT_EQ(token.use_count(), 1);  // released once the frame ended
    model->runFrame();
    model->fireEvent(kBegin);

    EXPECT_EQ(seen, (std::vector<std::string>{"1 drops itself 42", "2 frame", "2 frame"}));
}

TEST_F(PluginLifetimeTest, HookDroppingAnotherPluginStopsItsPendingHook) {
    model->hookEvent(
        kBegin, [this](std::string) { model->dropPlugin(second); }, first);
    // This hook is already due for the event being fired when the earlier hook drops its owner,
    // and it still must not run.
    model->hookEvent(
        kBegin, [this](std::string) { seen.push_back("2 hook"); }, second);
    model->fireEvent(kBegin);
    EXPECT_TRUE(seen.empty());
}

TEST_F(PluginLifetimeTest, CallbackRegisteredDuringAFrameRunsFromTheNextFrame) {
    model->registerDrawable(
        [this](CanvasWrapper canvas) {
            seen.push_back("outer " + std::to_string(canvas.frameNumber()));
            // Registers the inner callback once. Without this test each frame would add another.
            if (canvas.frameNumber() == 1) {
                model->registerDrawable(
                    [this](CanvasWrapper inner) {
                        seen.push_back("inner " + std::to_string(inner.frameNumber()));
                    },
                    first);
            }
        },
        first);
    model->runFrame();
    model->runFrame();
    // Frame 1 runs the outer callback alone, although the inner one joins the list during it.
    // Frame 2 runs both, in the order of registration.
    EXPECT_EQ(seen, (std::vector<std::string>{"outer 1", "outer 2", "inner 2"}));
    EXPECT_EQ(model->frameNumber(), 2u);
}

// The flag chooses between an exception derived from std::exception, whose text ends up in the
// report, and a plain int, which has no text and is reported as an unknown exception.
struct ThrowCase {
    const char* name;
    bool standardException;
    const char* expectedLine;
};

// A throwing callback is reported once per throw; it is called again next frame
// and the other callbacks of the frame still run.
TEST_F(PluginLifetimeTest, ExceptionFromFrameCallbackIsReportedAndTheHostGoesOn) {
    const ThrowCase cases[] = {
        {"runtime error", true, "plug-in 'first' failed in frame callback: boom"},
        {"anything else", false, "plug-in 'first' failed in frame callback: unknown exception"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host per case, so that frame numbers start at 1 again and the log holds no line
        // from the case before.
        const auto model2 = HostModel::create();
        const OwnerId owner = model2->addPlugin("first");
        int calls = 0;
        int afterwards = 0;
        model2->registerDrawable(
            [&calls, &c](CanvasWrapper canvas) {
                ++calls;
                if (canvas.frameNumber() == 1) {
                    if (c.standardException) {
                        throw std::runtime_error("boom");
                    }
                    throw 7;
                }
            },
            owner);
        // Registered behind the throwing callback, so it is reached in frame 1 only if the host
        // catches the exception around the single call and not around the whole frame.
        model2->registerDrawable([&afterwards](CanvasWrapper) { ++afterwards; }, owner);

        model2->runFrame();
        model2->runFrame();

        EXPECT_EQ(calls, 2);
        EXPECT_EQ(afterwards, 2);
        // No fault reporter is set here, so the failure goes to the log. Frame 2 does not throw
        // and adds no line.
        EXPECT_EQ(model2->logLines(), std::vector<std::string>{c.expectedLine});
    }
}

TEST_F(PluginLifetimeTest, FaultReporterGetsPluginNameAndWhere) {
    std::vector<std::string> reports;
    model->setFaultReporter([&reports](const std::string& plugin, const std::string& where,
                                       const std::string& message) {
        reports.push_back(plugin + "|" + where + "|" + message);
    });
    model->hookEvent(
        kEnd, [](std::string) { throw std::logic_error("bad hook"); }, second);
    model->fireEvent(kEnd);
    // A hook that failed stays registered, so the second event gives a second, equal report.
    model->fireEvent(kEnd);
    EXPECT_EQ(reports, (std::vector<std::string>{"second|hook \"" + kEnd + "\"|bad hook",
                                                 "second|hook \"" + kEnd + "\"|bad hook"}));
    // A reporter takes the place of the log line and does not come on top of it.
    EXPECT_TRUE(model->logLines().empty());
}

// The host forgets a plug-in once its code is gone, so that loading and
// unloading for hours keeps nothing per load; the owner stays dropped.
TEST_F(PluginLifetimeTest, AForgottenPluginStaysDroppedAndLosesItsName) {
    registerAll(first, "1");
    // Called without a drop before it, so forgetting alone must also silence the hooks and
    // drawables just registered.
    model->forgetPlugin(first);
    registerAll(first, "1");
    model->fireEvent(kBegin);
    model->runFrame();

    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(model->pluginDropped(first));
    // An id the host no longer keeps a name for reads as "host", so the name alone cannot tell a
    // forgotten plug-in from the host. The dropped state can.
    EXPECT_EQ(model->ownerName(first), "host");
    EXPECT_EQ(model->ownerName(second), "second");
}

TEST_F(PluginLifetimeTest, HostCannotBeDroppedAndUnknownDropsAreHarmless) {
    model->registerDrawable([this](CanvasWrapper) { seen.push_back("host frame"); }, kHostOwner);
    model->dropPlugin(kHostOwner);
    model->dropPlugin(999);
    model->dropPlugin(first);
    // Dropping the same owner twice must change nothing the second time.
    model->dropPlugin(first);
    model->runFrame();
    EXPECT_EQ(seen, std::vector<std::string>{"host frame"});
    EXPECT_FALSE(model->pluginDropped(kHostOwner));
}

}  // namespace
}  // namespace host
