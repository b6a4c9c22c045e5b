// A frame in which nothing moves must not touch the heap, and one in which
// everything moves allocates only inside the console it delivers to: the
// plug-in runs inside every rendered frame of the game. This program replaces
// the global operator new to count allocations, so it is a program of its own.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "plugin_fixture.h"
#include "stickweaver/templates/command_dispatch.h"
#include "stickweaver/templates/controller_values.h"

namespace {

class FrameAllocations : public PluginFixture {
protected:
    void SetUp() override {
        PluginFixture::SetUp();
        putInFreeplay();
        for (const char* name : {"boost_power", "steer", "cl_camera_fov_offset"}) {
            host->registerVariable(name, "0", "", {}, true, false);
        }
        exec("stickweaver_ControllerIndex 0");
        const char* const templates[] = {
            "boost_power lt*2",                       // direct set
            "steer lslr",                             // direct set of a '~' value
            "cl_camera_fov_offset 90 + (lsud * 20)",  // direct set, a name past the short-string
                                                      // size
            "unknown_speed 1 + rt * 0.5",             // no such variable: executed
            "throttle bt trailing words",             // three words: executed
            "sens 1/lt",                              // fails while the trigger rests
            "camera_swivel_speed 2(rslr + 1)/2",      // implied multiplication
            "ball_scale (1 + rt - lt) * 1.5",         //
            "boost 1",                                // no variable: never delivered
        };
        for (int slot = 1; slot <= 9; ++slot) {
            setTemplate(slot, templates[slot - 1]);
        }
    }

    // Frames with the pad moving, so every buffer grows to its working size.
    void moveThroughRange() {
        for (int step = 0; step < 16; ++step) {
            const auto trigger = static_cast<BYTE>(step * 17);
            const auto axis = static_cast<SHORT>(step * 4000 - 30000);
            scripted_xinput::plug(0, pad(trigger, trigger, axis, axis, axis, axis));
            runFrame();
        }
    }

    std::uint64_t allocationsOverSteadyFrames(int frames) {
        scripted_xinput::forgetCalls();
        const std::uint64_t before = allocation_counter::count();
        for (int frame = 0; frame < frames; ++frame) {
            scripted_xinput::forgetCalls();  // the test's own record of reads
            runFrame();
        }
        return allocation_counter::count() - before;
    }
};

TEST_F(FrameAllocations, CounterSeesAnAllocation) {
    const std::uint64_t before = allocation_counter::count();
    const auto text = std::make_unique<std::string>(100, 'x');
    EXPECT_EQ(allocation_counter::count() - before, 2u) << *text;
}

TEST_F(FrameAllocations, SteadyFramesAllocateNothing) {
    moveThroughRange();
    scripted_xinput::plug(0, pad(128, 64, 1000, -1000, 20000, -20000));
    runFrame();  // delivers the new lines once
    const std::string delivered = plugin->lastCommands[0];
    const std::uint32_t before = sw::frameCounter;

    EXPECT_EQ(allocationsOverSteadyFrames(100), 0u);
    EXPECT_EQ(sw::frameCounter - before, 100u) << "the frames must have been active";
    EXPECT_EQ(plugin->lastCommands[0], delivered);
}

TEST_F(FrameAllocations, AFailingWordEveryFrameAllocatesNothing) {
    moveThroughRange();
    scripted_xinput::plug(0, pad(0, 0));  // lt = 0: "sens 1/lt" divides by zero
    runFrame();
    ASSERT_EQ(plugin->lastCommands[5], "sens 1/0.0000");

    EXPECT_EQ(allocationsOverSteadyFrames(100), 0u);
}

using Delivery = host::HostModel::Delivery;

// Nine templates that the moving pad changes in every frame, each delivered
// by a fixed path: six direct sets of game variables (two names too long to
// be held in place), three executed lines with more than one blank, so no
// delivery ever asks the host for a variable it does not have.
class DeliveringFrames : public PluginFixture {
protected:
    void SetUp() override {
        PluginFixture::SetUp();
        putInFreeplay();
        for (const char* name : {"boost_power", "steer", "cl_camera_fov_offset", "camera_swivel",
                                 "camera_swivel_speed", "sens"}) {
            host->registerVariable(name, "0", "", {}, true, false)
                ->setKind(host::VariableKind::Float);
        }
        for (const char* name : {"echo", "cam_offset", "throttle_curve"}) {
            host->registerCommand(name, "", [](const std::vector<std::string>&) {});
        }
        exec("stickweaver_ControllerIndex 0");
        const char* const templates[] = {
            "boost_power 1+lt*2",
            "steer lslr",
            "cl_camera_fov_offset 90 + (lsud * 20)",
            "camera_swivel rslr*90",
            "echo throttle bt brake lt",
            "cam_offset lslr*10 rsud*10",
            "camera_swivel_speed 2(rslr + 1)/2",
            "throttle_curve rt lt bt",
            "sens 1/(lt+1)",
        };
        for (int slot = 1; slot <= 9; ++slot) {
            setTemplate(slot, templates[slot - 1]);
        }
        recorded_.reserve(2 * sw::kTemplateSlots);
        host->setDeliveryObserver([this](const Delivery& d) { recorded_.push_back(d); });
        // Counted, not kept: a growing list of lines would reallocate now in
        // a frame, now in a replay.
        host->setLogSink([this](const std::string&) { ++loggedLines_; });
    }

    // Every trigger and stick axis one step further than the frame before.
    static XINPUT_GAMEPAD sweep(int frame) {
        const int step = frame % 200;
        return pad(static_cast<BYTE>(20 + step), static_cast<BYTE>(230 - step),
                   static_cast<SHORT>(-20000 + 200 * step), static_cast<SHORT>(1000 + 150 * step),
                   static_cast<SHORT>(15000 - 170 * step), static_cast<SHORT>(2000 + 140 * step));
    }

    // The allocations of one frame, with what it delivered left in recorded_.
    std::uint64_t allocationsOfFrame(int frame) {
        scripted_xinput::plug(0, sweep(frame));
        scripted_xinput::forgetCalls();
        recorded_.clear();
        const std::uint64_t before = allocation_counter::count();
        runFrame();
        return allocation_counter::count() - before;
    }

    // The allocations of making the same deliveries straight through the
    // plug-in's console handle, with nothing worked out: the console's share.
    std::uint64_t allocationsOfReplaying(const std::vector<Delivery>& deliveries) {
        std::vector<float> values;
        values.reserve(deliveries.size());
        for (const Delivery& d : deliveries) {
            // The host writes a set value in its shortest text, which reads back exactly.
            values.push_back(
                d.kind == Delivery::Kind::DirectSet ? std::strtof(d.value.c_str(), nullptr) : 0.0f);
        }
        CVarManagerWrapper& console = *plugin->cvarManager;
        recorded_.clear();
        const std::uint64_t before = allocation_counter::count();
        for (std::size_t i = 0; i < deliveries.size(); ++i) {
            const Delivery& d = deliveries[i];
            if (d.kind == Delivery::Kind::DirectSet) {
                console.getCvar(d.variable).setValue(values[i]);
            } else {
                console.executeCommand(d.line, d.logFlag);
            }
        }
        return allocation_counter::count() - before;
    }

    std::vector<Delivery> recorded_;
    std::size_t loggedLines_ = 0;
};

bool sameDeliveries(const std::vector<Delivery>& a, const std::vector<Delivery>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].variable != b[i].variable || a[i].value != b[i].value ||
            a[i].line != b[i].line || a[i].logFlag != b[i].logFlag) {
            return false;
        }
    }
    return true;
}

// In every log mode, over frames that pass a multiple of 120 (log mode 2's
// resend): each frame delivers all nine lines, and it allocates exactly what
// the console allocates when handed the same nine deliveries directly.
TEST_F(DeliveringFrames, AllocateOnlyInsideTheConsole) {
    constexpr int kWarmUpFrames = 200;
    constexpr int kCountedFrames = 130;
    for (const int logMode : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "log mode " << logMode);
        exec("stickweaver_LogMode " + std::to_string(logMode));
        for (int frame = 0; frame < kWarmUpFrames; ++frame) {
            allocationsOfFrame(frame);
        }
        std::uint64_t frameAllocations = 0;
        std::uint64_t consoleAllocations = 0;
        std::size_t loggedDeliveries = 0;
        loggedLines_ = 0;
        for (int frame = kWarmUpFrames; frame < kWarmUpFrames + kCountedFrames; ++frame) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            frameAllocations += allocationsOfFrame(frame);
            const std::vector<Delivery> delivered = recorded_;
            ASSERT_EQ(delivered.size(), sw::kTemplateSlots);
            loggedDeliveries += static_cast<std::size_t>(std::count_if(
                delivered.begin(), delivered.end(), [](const Delivery& d) { return d.logFlag; }));
            consoleAllocations += allocationsOfReplaying(delivered);
            ASSERT_TRUE(sameDeliveries(recorded_, delivered));
        }
        EXPECT_GT(consoleAllocations, 0u) << "the console copies and splits what it is given";
        EXPECT_EQ(frameAllocations, consoleAllocations);
        // Each logged line once from the frame and once from the replay, and
        // not one complaint of the console besides.
        EXPECT_EQ(loggedLines_, 2 * loggedDeliveries);
        EXPECT_EQ(loggedDeliveries > 0, logMode != 0) << "modes 1 and 2 log, 2 at its resend";
    }
}

}  // namespace
