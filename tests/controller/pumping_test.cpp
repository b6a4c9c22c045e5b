#include <chrono>
#include <memory>
#include <thread>

#include "controller_test_support.h"

namespace {

using Axis = DriverFedController::Axis;

int queuedControllerEvents() {
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
}

// A virtual pad in slot 0 and, in slot 1, a controller fed straight into SDL.
// The latter asks for no pump, unlike a VirtualPad, so it shows when the
// layer pumps by itself.
class Pumping : public ControllerLayerTest {
protected:
    void SetUp() override {
        ControllerLayerTest::SetUp();
        pad_ = VirtualPad::plug(0);
        ASSERT_TRUE(pad_.has_value());
        plain_ = std::make_unique<DriverFedController>();
        ASSERT_TRUE(plain_->attached());
        plain_->feedTrigger(Axis::kLeftTrigger, 0);
        xinput_sdl::pump();
        ASSERT_TRUE(gamepadIn(1).has_value());
    }
    void TearDown() override {
        plain_.reset();
        pad_.reset();
        ControllerLayerTest::TearDown();
    }

    static int leftTriggerIn(DWORD slot) {
        const auto gamepad = gamepadIn(slot);
        return gamepad.has_value() ? gamepad->bLeftTrigger : -1;
    }

    std::optional<VirtualPad> pad_;
    std::unique_ptr<DriverFedController> plain_;
};

TEST_F(Pumping, ACallForALaterSlotOfTheRoundDoesNotPump) {
    EXPECT_TRUE(gamepadIn(0).has_value());
    plain_->feedTrigger(Axis::kLeftTrigger, 200);
    EXPECT_EQ(leftTriggerIn(1), 0);
    xinput_sdl::pump();
    EXPECT_EQ(leftTriggerIn(1), 200);
}

TEST_F(Pumping, ANewRoundPumpsOnceAMillisecondHasPassed) {
    EXPECT_EQ(leftTriggerIn(1), 0);
    plain_->feedTrigger(Axis::kLeftTrigger, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(leftTriggerIn(1), 200);
}

TEST_F(Pumping, AVirtualPadsChangeIsSeenWithinTheRound) {
    auto later = VirtualPad::plug(2);
    ASSERT_TRUE(later.has_value());
    EXPECT_TRUE(gamepadIn(1).has_value());
    later->setTriggers(77, 0);
    EXPECT_EQ(leftTriggerIn(2), 77);
}

// A controller that comes or goes without telling the layer (a real pad
// pulled out) is seen once a new round pumps, and its slot is free again.
TEST_F(Pumping, AControllerThatComesOrGoesUnannouncedIsSeenInTheNextRound) {
    plain_.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(gamepadIn(1).has_value());

    plain_ = std::make_unique<DriverFedController>();
    ASSERT_TRUE(plain_->attached());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(gamepadIn(0).has_value());
    EXPECT_TRUE(gamepadIn(1).has_value());
}

// With no one reading SDL's queue the layer keeps it from filling up, and it
// never stops SDL from queueing controller events for a host that reads them.
TEST_F(Pumping, UnreadControllerEventsStayBounded) {
    for (int change = 0; change < 5000; ++change) {
        const auto value = static_cast<std::uint8_t>(change % 2 == 0 ? 255 : 0);
        pad_->setTriggers(value, value);
        ASSERT_TRUE(gamepadIn(0).has_value());
    }
    EXPECT_LE(queuedControllerEvents(), 2048);

    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
    pad_->setTriggers(1, 1);
    ASSERT_TRUE(gamepadIn(0).has_value());
    EXPECT_GT(queuedControllerEvents(), 0);
}

// A host that reads no events asks for none: the pads are read as before,
// from the first read after SDL starts, and asking again brings them back.
TEST_F(Pumping, AHostThatReadsNoEventsGetsNoneQueued) {
    // The switch is the process's: the tests after this one get events
    // again even when it fails half-way.
    struct EventsBackOn {
        ~EventsBackOn() { xinput_sdl::queueControllerEvents(true); }
    } backOn;
    pad_.reset();
    plain_.reset();
    xinput_sdl::stop();
    xinput_sdl::queueControllerEvents(false);
    auto pad = VirtualPad::plug(2);
    ASSERT_TRUE(pad.has_value());
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
    for (int change = 1; change <= 20; ++change) {
        pad->setTriggers(static_cast<std::uint8_t>(change), 0);
        EXPECT_EQ(leftTriggerIn(2), change);
    }
    EXPECT_EQ(queuedControllerEvents(), 0);

    xinput_sdl::queueControllerEvents(true);
    pad->setTriggers(100, 0);
    EXPECT_EQ(leftTriggerIn(2), 100);
    EXPECT_GT(queuedControllerEvents(), 0);
}

}  // namespace
