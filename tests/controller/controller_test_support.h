#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "controller/virtual_pad.h"
#include "controller/xinput.h"
#include "controller/xinput_sdl.h"

// Every test starts and ends with SDL down, so a reference left behind by the
// layer or a pad shows up as a failure of the test that leaked it.
class ControllerLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        xinput_sdl::stop();
        ASSERT_EQ(SDL_WasInit(0), 0U) << "SDL still running before the test";
    }
    void TearDown() override {
        xinput_sdl::stop();
        EXPECT_EQ(SDL_WasInit(0), 0U) << "the test left SDL running";
    }
};

// XInputGetState's gamepad for a slot, or nullopt when the call fails.
inline std::optional<XINPUT_GAMEPAD> gamepadIn(DWORD slot) {
    XINPUT_STATE state{};
    if (XInputGetState(slot, &state) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return state.Gamepad;
}

// A controller handed to SDL directly, as SDL's Windows driver would hand it a
// plugged-in XInput pad: it knows nothing of the layer, so it also checks
// VirtualPad's own feeding. Holds its own reference on SDL.
class DriverFedController {
public:
    enum Axis { kLeftX, kLeftY, kRightX, kRightY, kLeftTrigger, kRightTrigger, kAxisCount };

    explicit DriverFedController(const char* name = "Driver-fed pad") {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
            return;
        }
        holdsSdl_ = true;
        SDL_VirtualJoystickDesc description{};
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        description.naxes = kAxisCount;
        description.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        description.axis_mask = (1U << kAxisCount) - 1U;
        description.button_mask = (1U << (SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1)) - 1U;
        description.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&description);
        if (SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr) {
            id_ = SDL_JoystickInstanceID(joystick);
        }
    }
    DriverFedController(const DriverFedController&) = delete;
    DriverFedController& operator=(const DriverFedController&) = delete;
    ~DriverFedController() {
        // Looked up rather than kept: a host's SDL_Quit frees the handle.
        if (SDL_Joystick* joystick = SDL_JoystickFromInstanceID(id_)) {
            SDL_JoystickClose(joystick);
        }
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id_) {
                SDL_JoystickDetachVirtual(index);
            }
        }
        if (holdsSdl_) {
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        }
    }

    bool attached() const { return id_ >= 0; }

    // Raw SDL joystick values; SDL sees them at its next update.
    void setAxis(Axis axis, std::int16_t value) {
        SDL_JoystickSetVirtualAxis(SDL_JoystickFromInstanceID(id_), axis, value);
    }
    void setButton(SDL_GameControllerButton button, bool pressed) {
        SDL_JoystickSetVirtualButton(SDL_JoystickFromInstanceID(id_), button,
                                     pressed ? SDL_PRESSED : SDL_RELEASED);
    }
    // What the driver feeds for an XInput trigger byte and Y value.
    void feedTrigger(Axis axis, int byte) {
        setAxis(axis, static_cast<std::int16_t>(byte * 257 - 32768));
    }
    void feedY(Axis axis, std::int16_t y) { setAxis(axis, static_cast<std::int16_t>(~y)); }

private:
    bool holdsSdl_ = false;
    SDL_JoystickID id_ = -1;
};
