// The layer's record of what it served: a host learns from it what the module
// it runs read in a frame, without reading the slots again.
#include "controller_test_support.h"

namespace {

using ServedRecord = ControllerLayerTest;

TEST_F(ServedRecord, HoldsTheLastAnswerOfEachSlotUntilTaken) {
    std::optional<VirtualPad> pad = VirtualPad::plug(1);
    ASSERT_TRUE(pad.has_value());
    pad->setTriggers(40, 0);
    xinput_sdl::takeServed();
    ASSERT_FALSE(gamepadIn(0).has_value());
    ASSERT_TRUE(gamepadIn(1).has_value());
    pad->setTriggers(200, 7);
    ASSERT_TRUE(gamepadIn(1).has_value());

    const xinput_sdl::ServedSlots served = xinput_sdl::takeServed();
    EXPECT_TRUE(served[0].asked);
    EXPECT_FALSE(served[0].answered);
    EXPECT_TRUE(served[1].asked);
    ASSERT_TRUE(served[1].answered);
    EXPECT_EQ(served[1].gamepad.bLeftTrigger, 200);
    EXPECT_EQ(served[1].gamepad.bRightTrigger, 7);
    EXPECT_FALSE(served[2].asked);
    EXPECT_FALSE(served[3].asked);

    // Taken, it is gone; a slot outside 0 to 3 leaves no trace.
    XINPUT_STATE state{};
    EXPECT_EQ(XInputGetState(9, &state), static_cast<DWORD>(ERROR_BAD_ARGUMENTS));
    for (const xinput_sdl::ServedSlot& slot : xinput_sdl::takeServed()) {
        EXPECT_FALSE(slot.asked);
    }
}

}  // namespace
