/*
 * Feeds known trigger, stick and button values into a controller and checks what comes out of the
 * XInput side. Two sources are used: VirtualPad, which takes XInput-style values, and
 * DriverFedController, whose setAxis and setButton take SDL's own axes and buttons. The driver-fed
 * tests feed, pump, then read slot 0 through gamepadIn, in that order. The full sweeps catch
 * single lost values, the fixed tables catch a mapping that is wrong the same way in both
 * directions, and the last test covers the packet number.
 */
#include "controller_test_support.h"

namespace {

using ValueRoundTrip = ControllerLayerTest;

TEST_F(ValueRoundTrip, EveryTriggerByteComesBack) {
    auto pad = VirtualPad::plug(2);
    ASSERT_TRUE(pad.has_value());
    for (int byte = 0; byte <= 255; ++byte) {
        // The two bytes add up to 255, an odd number, so they are never equal and swapped triggers
        // show at each step: byte 40 puts 40 on the left and 215 on the right.
        pad->setTriggers(static_cast<std::uint8_t>(byte), static_cast<std::uint8_t>(255 - byte));
        const auto gamepad = gamepadIn(2);
        ASSERT_TRUE(gamepad.has_value());
        ASSERT_EQ(gamepad->bLeftTrigger, byte);
        ASSERT_EQ(gamepad->bRightTrigger, 255 - byte);
    }
}

// Each axis runs through all 65536 values, each in its own order, so a
// swapped axis or a lost sign shows as well as a value off by one.
TEST_F(ValueRoundTrip, EveryStickValueComesBackOnEveryAxis) {
    auto pad = VirtualPad::plug(0);
    ASSERT_TRUE(pad.has_value());
    // The counter is an int because a 16-bit one could not go past 32767 to end the loop.
    for (int value = -32768; value <= 32767; ++value) {
        const auto lx = static_cast<std::int16_t>(value);
        // The complement is -value - 1, so -32768 becomes 32767 and the result always fits 16
        // bits; plain negation would overflow there.
        const auto ly = static_cast<std::int16_t>(~value);
        // The masks flip different bits and leave the sign alone, so the four axes differ from
        // each other at each step: value 0 gives 0, -1, 255 and 32512.
        const auto rx = static_cast<std::int16_t>(value ^ 0x00FF);
        const auto ry = static_cast<std::int16_t>(value ^ 0x7F00);
        pad->setSticks(lx, ly, rx, ry);
        const auto gamepad = gamepadIn(0);
        ASSERT_TRUE(gamepad.has_value());
        ASSERT_EQ(gamepad->sThumbLX, lx) << "value " << value;
        ASSERT_EQ(gamepad->sThumbLY, ly) << "value " << value;
        ASSERT_EQ(gamepad->sThumbRX, rx) << "value " << value;
        ASSERT_EQ(gamepad->sThumbRY, ry) << "value " << value;
    }
}

// Anchors the directions on SDL's own convention (its Y grows downwards)
// with a controller fed straight into SDL, independent of VirtualPad.
TEST_F(ValueRoundTrip, DirectionsAndEndsFollowXInput) {
    using Axis = DriverFedController::Axis;
    using Field = int (*)(const XINPUT_GAMEPAD&);
    // Lambdas without captures convert to plain function pointers, so each table row can carry the
    // field it reads; widening to int lets bytes and shorts share one signature.
    const Field leftX = [](const XINPUT_GAMEPAD& g) { return int{g.sThumbLX}; };
    const Field leftY = [](const XINPUT_GAMEPAD& g) { return int{g.sThumbLY}; };
    const Field rightX = [](const XINPUT_GAMEPAD& g) { return int{g.sThumbRX}; };
    const Field rightY = [](const XINPUT_GAMEPAD& g) { return int{g.sThumbRY}; };
    const Field leftTrigger = [](const XINPUT_GAMEPAD& g) { return int{g.bLeftTrigger}; };
    const Field rightTrigger = [](const XINPUT_GAMEPAD& g) { return int{g.bRightTrigger}; };
    struct Case {
        const char* name;
        Axis axis;
        std::int16_t sdlValue;
        Field field;
        int expected;
    };
    // The Y rows follow -1 - y: -32768 gives 32767, -1 gives 0 and 32767 gives -32768. Plain
    // negation would turn -32768 into 32768, which does not fit the field. Triggers use the whole
    // signed range, so released is -32768, not 0.
    const Case cases[] = {
        {"left stick pushed up", Axis::kLeftY, -32768, leftY, 32767},
        {"left stick pulled down", Axis::kLeftY, 32767, leftY, -32768},
        {"right stick at rest", Axis::kRightY, -1, rightY, 0},
        {"left stick pushed right", Axis::kLeftX, 32767, leftX, 32767},
        {"right stick pushed left", Axis::kRightX, -32768, rightX, -32768},
        {"left trigger released", Axis::kLeftTrigger, -32768, leftTrigger, 0},
        {"right trigger pressed fully", Axis::kRightTrigger, 32767, rightTrigger, 255},
    };
    DriverFedController controller;
    ASSERT_TRUE(controller.attached());
    // Axes are not put back between rows, which is harmless because each row reads only its own
    // field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller.setAxis(c.axis, c.sdlValue);
        xinput_sdl::pump();
        const auto gamepad = gamepadIn(0);
        ASSERT_TRUE(gamepad.has_value());
        EXPECT_EQ(c.field(*gamepad), c.expected);
    }
}

// Unlike setAxis, feedY takes the value as XInput should report it: -1 must come back as -1 here,
// while setAxis with -1 reads as 0 in the table above.
TEST_F(ValueRoundTrip, DriverFedTriggerBytesAndYValuesComeBack) {
    using Axis = DriverFedController::Axis;
    DriverFedController controller;
    ASSERT_TRUE(controller.attached());
    for (int byte = 0; byte <= 255; ++byte) {
        controller.feedTrigger(Axis::kRightTrigger, byte);
        xinput_sdl::pump();
        const auto gamepad = gamepadIn(0);
        ASSERT_TRUE(gamepad.has_value());
        ASSERT_EQ(gamepad->bRightTrigger, byte);
    }
    for (int y = -32768; y <= 32767; ++y) {
        controller.feedY(Axis::kRightY, static_cast<std::int16_t>(y));
        xinput_sdl::pump();
        const auto gamepad = gamepadIn(0);
        ASSERT_TRUE(gamepad.has_value());
        ASSERT_EQ(gamepad->sThumbRY, y);
    }
}

TEST_F(ValueRoundTrip, ButtonsUseXInputBits) {
    DriverFedController controller;
    ASSERT_TRUE(controller.attached());
    struct Case {
        SDL_GameControllerButton button;
        WORD bit;
    };
    // Every button, so two swapped bits show wherever they are.
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x0001},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x0002},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x0004},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x0008},
        {SDL_CONTROLLER_BUTTON_START, 0x0010},
        {SDL_CONTROLLER_BUTTON_BACK, 0x0020},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x0040},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x0080},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0100},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0200},
        {SDL_CONTROLLER_BUTTON_A, 0x1000},
        {SDL_CONTROLLER_BUTTON_B, 0x2000},
        {SDL_CONTROLLER_BUTTON_X, 0x4000},
        {SDL_CONTROLLER_BUTTON_Y, 0x8000},
        {SDL_CONTROLLER_BUTTON_GUIDE, 0x0000},
    };
    // GUIDE expects 0x0000: pressing it must set no bit at all in wButtons.
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        controller.setButton(c.button, true);
        xinput_sdl::pump();
        const auto gamepad = gamepadIn(0);
        // Released after the read but before the checks, so the next row starts with no button
        // held. The comparison is on the whole word, and a button left down would add its bit to
        // later rows.
        controller.setButton(c.button, false);
        ASSERT_TRUE(gamepad.has_value());
        EXPECT_EQ(gamepad->wButtons, c.bit);
    }
}

TEST_F(ValueRoundTrip, PacketNumberChangesOnlyWithTheState) {
    auto pad = VirtualPad::plug(0);
    ASSERT_TRUE(pad.has_value());
    pad->setTriggers(40, 0);
    XINPUT_STATE first{};
    XINPUT_STATE again{};
    XINPUT_STATE changed{};
    ASSERT_EQ(XInputGetState(0, &first), static_cast<DWORD>(ERROR_SUCCESS));
    // Pumping without new input must leave the packet number alone.
    xinput_sdl::pump();
    ASSERT_EQ(XInputGetState(0, &again), static_cast<DWORD>(ERROR_SUCCESS));
    // One step, from 40 to 41, is enough to count as a new state. The checks ask only for a
    // different number, not for one higher by one.
    pad->setTriggers(41, 0);
    ASSERT_EQ(XInputGetState(0, &changed), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(again.dwPacketNumber, first.dwPacketNumber);
    EXPECT_NE(changed.dwPacketNumber, first.dwPacketNumber);
}

}  // namespace
