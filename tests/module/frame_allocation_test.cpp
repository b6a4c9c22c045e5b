// A frame in which nothing moves must not touch the heap: the plug-in runs
// inside every rendered frame of the game. This program replaces the global
// operator new to count allocations, so it is a program of its own.
#include <memory>
#include <string>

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

}  // namespace
