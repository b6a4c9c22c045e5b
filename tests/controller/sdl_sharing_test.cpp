#include <csignal>

#include "controller_test_support.h"

namespace {

using SdlSharing = ControllerLayerTest;

// What a host that runs SDL itself would do with a controller of its own.
bool hostCanReadAController() {
    DriverFedController controller("host's pad");
    if (!controller.attached()) {
        return false;
    }
    int index = -1;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_strcmp(SDL_JoystickNameForIndex(i), "host's pad") == 0) {
            index = i;
        }
    }
    SDL_GameController* gameController = index >= 0 ? SDL_GameControllerOpen(index) : nullptr;
    if (gameController == nullptr) {
        return false;
    }
    controller.setAxis(DriverFedController::kLeftX, 1234);
    SDL_GameControllerUpdate();
    const bool read = SDL_GameControllerGetAxis(gameController, SDL_CONTROLLER_AXIS_LEFTX) == 1234;
    SDL_GameControllerClose(gameController);
    return read;
}

TEST_F(SdlSharing, HostKeepsSdlAfterTheLayerStops) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
    {
        auto pad = VirtualPad::plug(0);
        ASSERT_TRUE(pad.has_value());
        EXPECT_TRUE(gamepadIn(0).has_value());
    }
    xinput_sdl::stop();
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0U);
    EXPECT_TRUE(hostCanReadAController());
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST_F(SdlSharing, LayerKeepsSdlAfterTheHostStops) {
    EXPECT_FALSE(gamepadIn(0).has_value());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
    EXPECT_TRUE(hostCanReadAController());
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);

    auto pad = VirtualPad::plug(0);
    ASSERT_TRUE(pad.has_value());
    pad->setTriggers(9, 0);
    const auto gamepad = gamepadIn(0);
    ASSERT_TRUE(gamepad.has_value());
    EXPECT_EQ(gamepad->bLeftTrigger, 9);
}

// SDL_Quit ends SDL whoever holds it; the layer must not touch the
// controllers SDL freed, and starts again on the next call.
TEST_F(SdlSharing, LayerRecoversFromAHostsSdlQuit) {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0);
    {
        DriverFedController controller;
        ASSERT_TRUE(controller.attached());
        xinput_sdl::pump();
        ASSERT_TRUE(gamepadIn(0).has_value());
        SDL_Quit();
    }
    EXPECT_FALSE(gamepadIn(0).has_value());
    auto pad = VirtualPad::plug(-1);
    ASSERT_TRUE(pad.has_value());
    EXPECT_EQ(pad->slot(), 0);
    EXPECT_TRUE(gamepadIn(0).has_value());
}

// SDL would otherwise turn the host's Ctrl-C into an SDL event nobody reads.
TEST_F(SdlSharing, LayerLeavesTheHostsSignalHandlingAlone) {
    ASSERT_EQ(std::signal(SIGINT, SIG_DFL), SIG_DFL);
    auto pad = VirtualPad::plug(0);
    ASSERT_TRUE(pad.has_value());
    EXPECT_TRUE(gamepadIn(0).has_value());
    EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_DFL);
}

}  // namespace
