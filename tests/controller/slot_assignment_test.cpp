/*
 * Checks which of the four XInput slots a pad lands in and when it leaves it. The tests plug
 * VirtualPad objects, or attach controllers straight to SDL, then read the slots back through
 * XInputGetState or the layer's list of controllers. A pad holds its slot until it is unplugged or
 * its owner is destroyed, so the tests keep pads in locals and vectors and let the end of a scope
 * free them. The fixture stops the layer around each test.
 */
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "controller_test_support.h"

namespace {

using SlotAssignment = ControllerLayerTest;

// Plugs a pad into each given slot, failing the test if one lands elsewhere.
std::vector<VirtualPad> padsIn(const std::set<int>& slots) {
    // A set is walked in ascending order, so with {0, 1, 2, 3} pads[n] sits in slot n. The caller
    // has to keep the vector, since dropping it unplugs the pads.
    std::vector<VirtualPad> pads;
    for (int slot : slots) {
        auto pad = VirtualPad::plug(slot);
        EXPECT_TRUE(pad.has_value());
        if (pad.has_value()) {
            EXPECT_EQ(pad->slot(), slot);
            pads.push_back(std::move(*pad));
        }
    }
    return pads;
}

using SlotsAndNames = std::vector<std::pair<int, std::string>>;

// connectedControllers() in a form one comparison checks whole.
SlotsAndNames connectedSlotsAndNames() {
    SlotsAndNames list;
    for (const auto& controller : xinput_sdl::connectedControllers()) {
        list.emplace_back(controller.slot, controller.name);
    }
    return list;
}

TEST_F(SlotAssignment, SlotsFollowTheOrderOfConnection) {
    std::vector<VirtualPad> pads;
    for (int expectedSlot = 0; expectedSlot < 3; ++expectedSlot) {
        auto pad = VirtualPad::plug(-1);
        ASSERT_TRUE(pad.has_value());
        EXPECT_EQ(pad->slot(), expectedSlot);
        pad->setTriggers(static_cast<std::uint8_t>(10 * (expectedSlot + 1)), 0);
        pads.push_back(std::move(*pad));
    }
    // Each slot reads its own pad, not just some pad.
    for (DWORD slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        const auto gamepad = gamepadIn(slot);
        ASSERT_TRUE(gamepad.has_value());
        EXPECT_EQ(gamepad->bLeftTrigger, 10 * (slot + 1));
    }
    EXPECT_FALSE(gamepadIn(3).has_value());
}

TEST_F(SlotAssignment, ControllersPresentAtStartTakeSlotsInSdlOrder) {
    DriverFedController first("first");
    DriverFedController second("second");
    ASSERT_TRUE(first.attached());
    ASSERT_TRUE(second.attached());
    // This is the first call into the layer since the fixture stopped it, so both controllers are
    // already attached when it starts.
    EXPECT_EQ(connectedSlotsAndNames(), (SlotsAndNames{{0, "first"}, {1, "second"}}));
}

TEST_F(SlotAssignment, AFifthPadIsRefusedAndLeftDetached) {
    auto pads = padsIn({0, 1, 2, 3});
    EXPECT_FALSE(VirtualPad::plug(-1).has_value());
    // A refused pad left behind in SDL would be counted here as a fifth joystick.
    EXPECT_EQ(SDL_NumJoysticks(), 4);
}

TEST_F(SlotAssignment, UnplugFreesTheSlotAndTheNextPadTakesTheLowestFree) {
    auto pads = padsIn({0, 1, 2, 3});
    // Slot 3 is freed before slot 1, so reusing slots in the order they were freed would give 3
    // first.
    pads[3].unplug();
    pads[1].unplug();
    EXPECT_FALSE(gamepadIn(1).has_value());
    EXPECT_FALSE(gamepadIn(3).has_value());
    EXPECT_TRUE(gamepadIn(2).has_value());

    auto next = VirtualPad::plug(-1);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->slot(), 1);
    auto last = VirtualPad::plug(-1);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->slot(), 3);
}

TEST_F(SlotAssignment, PreferredSlotIsHonouredWhenFree) {
    struct Case {
        const char* name;
        std::set<int> taken;
        int preferred;
        int expected;
    };
    // With {0, 2} taken and 2 preferred, 2 is not free and neither is 0, so the pad gets 1.
    const Case cases[] = {
        {"free preferred slot", {}, 2, 2},
        {"last slot", {0}, 3, 3},
        {"taken preferred slot gives the lowest free", {2}, 2, 0},
        {"lowest free behind taken ones", {0, 2}, 2, 1},
        {"no preference", {}, -1, 0},
        {"slot past the end", {}, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These pads must outlive the plug below; they go at the end of the iteration, which
        // leaves the slots empty for the next case.
        auto others = padsIn(c.taken);
        auto pad = VirtualPad::plug(c.preferred);
        ASSERT_TRUE(pad.has_value());
        EXPECT_EQ(pad->slot(), c.expected);
    }
}

// Slot 2 after slot 0 is no new poll round, so only the plug itself can have
// made the new pad visible; likewise for the unplug.
TEST_F(SlotAssignment, PlugAndUnplugAreSeenByTheNextCall) {
    EXPECT_FALSE(gamepadIn(0).has_value());
    auto pad = VirtualPad::plug(2);
    ASSERT_TRUE(pad.has_value());
    EXPECT_TRUE(gamepadIn(2).has_value());

    // Reading slot 1 first makes the read of slot 2 after the unplug part of the same round.
    EXPECT_FALSE(gamepadIn(1).has_value());
    pad->unplug();
    EXPECT_FALSE(gamepadIn(2).has_value());
    EXPECT_EQ(pad->slot(), -1);

    // Feeding the pad that went neither plugs it back nor reaches the pad
    // that took its slot.
    auto successor = VirtualPad::plug(2);
    ASSERT_TRUE(successor.has_value());
    pad->setTriggers(200, 100);
    pad->setSticks(-30000, 30000, 20000, -20000);
    EXPECT_EQ(pad->slot(), -1);
    const auto seen = gamepadIn(2);
    ASSERT_TRUE(seen.has_value());
    // The successor was never fed, so it must read at rest.
    EXPECT_EQ(seen->bLeftTrigger, 0);
    EXPECT_EQ(seen->bRightTrigger, 0);
    EXPECT_EQ(seen->sThumbLX, 0);
    EXPECT_EQ(seen->sThumbLY, 0);
    EXPECT_EQ(seen->sThumbRX, 0);
    EXPECT_EQ(seen->sThumbRY, 0);
    for (const DWORD slot : {0u, 1u, 3u}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(gamepadIn(slot).has_value());
    }
}

TEST_F(SlotAssignment, MovedPadKeepsItsSlotUntilItsLastOwnerGoes) {
    auto plugged = VirtualPad::plug(1);
    ASSERT_TRUE(plugged.has_value());
    {
        VirtualPad owner = std::move(*plugged);
        // Destroying the moved-from pad must not unplug the one that owner now holds.
        plugged.reset();
        EXPECT_TRUE(gamepadIn(1).has_value());
        EXPECT_EQ(owner.slot(), 1);

        auto other = VirtualPad::plug(3);
        ASSERT_TRUE(other.has_value());
        owner = std::move(*other);  // unplugs the pad in slot 1
        EXPECT_FALSE(gamepadIn(1).has_value());
        EXPECT_TRUE(gamepadIn(3).has_value());
    }
    EXPECT_FALSE(gamepadIn(3).has_value());
}

TEST_F(SlotAssignment, ConnectedControllersListsSlotsAndNames) {
    EXPECT_TRUE(xinput_sdl::connectedControllers().empty());
    auto pads = padsIn({1, 3});
    DriverFedController plain("Plugged-in pad");
    ASSERT_TRUE(plain.attached());

    // The plain controller connects last but gets 0, the lowest free slot; the list runs by slot,
    // not by connection.
    EXPECT_EQ(connectedSlotsAndNames(),
              (SlotsAndNames{{0, "Plugged-in pad"}, {1, "Virtual pad"}, {3, "Virtual pad"}}));
}

TEST_F(SlotAssignment, RestartKeepsThePreferredSlots) {
    auto pad = VirtualPad::plug(2);
    ASSERT_TRUE(pad.has_value());
    xinput_sdl::stop();
    EXPECT_EQ(pad->slot(), -1);
    // This read starts the layer again, and the pad, still alive, returns to slot 2 rather than to
    // 0, the lowest free.
    EXPECT_TRUE(gamepadIn(2).has_value());
    EXPECT_EQ(pad->slot(), 2);
}

}  // namespace
