/*
 * Checks which error XInputGetState returns for bad arguments and for empty slots, and that the
 * two stay apart.
 */
#include "controller_test_support.h"

namespace {

using XInputArguments = ControllerLayerTest;

TEST_F(XInputArguments, SlotOutsideZeroToThreeOrNoStateIsRefused) {
    struct Case {
        const char* name;
        DWORD slot;
        bool withState;
    };
    // The null rows use slots with nothing plugged in, yet expect ERROR_BAD_ARGUMENTS: the
    // arguments are judged before the connection is looked at.
    const Case cases[] = {
        {"slot 4", 4, true},
        {"slot 5", 5, true},
        {"largest slot number", 0xFFFFFFFFU, true},
        {"null state, slot 0", 0, false},
        {"null state, slot 3", 3, false},
        {"null state, slot 9", 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XINPUT_STATE state{};
        EXPECT_EQ(XInputGetState(c.slot, c.withState ? &state : nullptr),
                  static_cast<DWORD>(ERROR_BAD_ARGUMENTS));
    }
}

TEST_F(XInputArguments, EmptySlotsAreNotConnected) {
    for (DWORD slot = 0; slot < XUSER_MAX_COUNT; ++slot) {
        SCOPED_TRACE(slot);
        XINPUT_STATE state{};
        EXPECT_EQ(XInputGetState(slot, &state), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    }
}

TEST_F(XInputArguments, SlotFourIsRefusedEvenWithFourPadsPlugged) {
    std::optional<VirtualPad> pads[4];
    for (auto& pad : pads) {
        // With -1 the caller names no slot; four such pads must fill 0 to 3, which the successful
        // read of slot 3 relies on.
        pad = VirtualPad::plug(-1);
        ASSERT_TRUE(pad.has_value());
    }
    XINPUT_STATE state{};
    EXPECT_EQ(XInputGetState(3, &state), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(XInputGetState(4, &state), static_cast<DWORD>(ERROR_BAD_ARGUMENTS));
}

}  // namespace
