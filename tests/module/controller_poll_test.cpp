// The controller poll: auto-find, the locked read and the published values.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "plugin_fixture.h"
#include "stickweaver/templates/controller_values.h"

namespace {

using sw::ControllerReadings;
using sw::ControllerValues;

// Drives pollController against scripted pads. A test plugs pads, polls, then looks at the index
// setting and at the values published in ControllerValues.
class ControllerPoll : public PluginFixture {
protected:
    // The manager is passed in, not taken from the plugin inside the poll, which lets the last
    // test hand over one that belongs to another host.
    void poll() { plugin->pollController(plugin->cvarManager); }
    int index() const { return *plugin->controllerIndex; }
    // Goes through the console as a player would. Slots 0 to 3 fix the controller to read, and -1
    // switches the search back on.
    void lock(int slot) { exec("stickweaver_ControllerIndex " + std::to_string(slot)); }
};

// The fields are listed by hand, so a reading added to ControllerReadings must be added here too
// or it goes unchecked. -0.0 passes as zero, because it compares equal to 0.0.
bool allZero(const ControllerReadings& r) {
    const float values[] = {r.lt,      r.rt,      r.bt,   r.lsup,   r.lsdown,
                            r.lsleft,  r.lsright, r.rsup, r.rsdown, r.rsleft,
                            r.rsright, r.lsud,    r.rsud, r.lslr,   r.rslr};
    for (float v : values) {
        if (v != 0.0f) {
            return false;
        }
    }
    return true;
}

struct WakeCase {
    std::string what;
    XINPUT_GAMEPAD pad;
    bool wakes;
};

// Each stick axis pushed either way, just inside and just past the threshold,
// and to its ends.
std::vector<WakeCase> stickWakeCases() {
    // Pointers to members let one loop push any of the four axes while the other three stay at
    // rest, so a wake can be traced to a single axis.
    const struct {
        const char* name;
        SHORT XINPUT_GAMEPAD::*axis;
    } axes[] = {{"LX", &XINPUT_GAMEPAD::sThumbLX},
                {"LY", &XINPUT_GAMEPAD::sThumbLY},
                {"RX", &XINPUT_GAMEPAD::sThumbRX},
                {"RY", &XINPUT_GAMEPAD::sThumbRY}};
    // The threshold is exclusive: 5000 rests and 5001 wakes. -32768 is worth its own row because a
    // SHORT has no +32768, so a magnitude squeezed back into 16 bits would turn negative and fail
    // to wake.
    const struct {
        SHORT value;
        bool wakes;
    } positions[] = {{5000, false}, {-5000, false}, {5001, true},
                     {-5001, true}, {32767, true},  {-32768, true}};
    std::vector<WakeCase> cases;
    for (const auto& axis : axes) {
        for (const auto& position : positions) {
            XINPUT_GAMEPAD p = pad(0, 0);
            p.*axis.axis = position.value;
            cases.push_back({std::string(axis.name) + " at " + std::to_string(position.value), p,
                             position.wakes});
        }
    }
    return cases;
}

TEST_F(ControllerPoll, AutoFindWakesOnlyPastTheThresholds) {
    XINPUT_GAMEPAD buttonsOnly = pad(0, 0);
    // Sets all sixteen button bits; buttons do not count as movement, so the search must pass this
    // pad by.
    buttonsOnly.wButtons = 0xFFFF;
    std::vector<WakeCase> cases = {
        {"resting", pad(0, 0), false},
        {"left trigger at 10", pad(10, 0), false},
        {"left trigger at 11", pad(11, 0), true},
        {"right trigger at 10", pad(0, 10), false},
        {"right trigger at 11", pad(0, 11), true},
        {"every stick at 5000 either way", pad(0, 0, 5000, -5000, -5000, 5000), false},
        {"every button, nothing moved", buttonsOnly, false},
    };
    // The returned vector lives as long as the loop, so its elements can be moved out. It adds 4
    // axes times 6 positions, 24 cases, to the 7 above.
    for (WakeCase& c : stickWakeCases()) {
        cases.push_back(std::move(c));
    }
    for (const WakeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that woke has left the index at 0, where the next poll would read slot 0 instead
        // of searching, so the search is switched on again each time.
        lock(-1);
        scripted_xinput::reset();
        scripted_xinput::plug(0, c.pad);
        poll();
        EXPECT_EQ(index(), c.wakes ? 0 : -1);
        // The frame that takes a controller publishes nothing.
        EXPECT_TRUE(allZero(ControllerValues));
    }
}

// slotsRead is the exact list of slots asked, in order, which shows where the search stopped as
// well as what it took.
struct SlotCase {
    const char* what;
    std::vector<std::pair<DWORD, XINPUT_GAMEPAD>> plugged;
    int taken;
    std::vector<DWORD> slotsRead;
};

// The search reads the slots in order and stops at the first that moves.
TEST_F(ControllerPoll, AutoFindTakesTheLowestActiveSlotAndReadsNoFurther) {
    // An idle or empty slot does not end the search, an active one does. With 2 and 3 both active,
    // slots 0, 1 and 2 are read, 2 is taken and 3 is not asked.
    const SlotCase cases[] = {
        {"idle 0, active 1 and 3",
         {{0, pad(0, 0)}, {1, pad(200, 0)}, {3, pad(0, 0, 30000)}},
         1,
         {0, 1}},
        {"empty 0 and 1, active 2", {{2, pad(0, 90)}}, 2, {0, 1, 2}},
        {"active 0 and 3", {{0, pad(50, 0)}, {3, pad(50, 0)}}, 0, {0}},
        {"active 2 and 3", {{2, pad(0, 0, 0, -6000)}, {3, pad(0, 0, 0, 6000)}}, 2, {0, 1, 2}},
        {"only 3 active", {{3, pad(0, 0, 0, 0, 0, -32768)}}, 3, {0, 1, 2, 3}},
        {"only idle pads", {{0, pad(3, 3)}, {2, pad(0, 0, 100)}}, -1, {0, 1, 2, 3}},
        {"no pads", {}, -1, {0, 1, 2, 3}},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.what);
        lock(-1);
        scripted_xinput::reset();
        for (const auto& [slot, p] : c.plugged) {
            scripted_xinput::plug(slot, p);
        }
        poll();
        EXPECT_EQ(index(), c.taken);
        EXPECT_EQ(scripted_xinput::calls(), c.slotsRead);
    }
}

TEST_F(ControllerPoll, AutoFindWithNothingActiveAsksEverySlotAndKeepsValues) {
    // A marker value: if the fruitless search published the idle pad in slot 1, lt would become 0.
    ControllerValues.lt = 0.25f;
    scripted_xinput::plug(1, pad(0, 0));
    poll();
    EXPECT_EQ(index(), -1);
    EXPECT_EQ(scripted_xinput::calls(), (std::vector<DWORD>{0, 1, 2, 3}));
    EXPECT_EQ(ControllerValues.lt, 0.25f);
}

// Taking a slot and publishing its values are two separate polls, so lt is still 0 after the first
// and 255 / 255 = 1 after the second.
TEST_F(ControllerPoll, TakenSlotIsReadFromTheNextCall) {
    scripted_xinput::plug(2, pad(255, 0));
    poll();
    ASSERT_EQ(index(), 2);
    EXPECT_EQ(ControllerValues.lt, 0.0f);
    poll();
    EXPECT_EQ(ControllerValues.lt, 1.0f);
}

// axis is the signed reading; positive and negative are its two halves, neither below zero, and at
// most one of them is nonzero.
struct AxisCase {
    SHORT raw;
    float axis;
    float positive;
    float negative;
};

// Negative raw values are divided by 32768 and positive ones by 32767, so both ends reach exactly
// 1 although the raw range is uneven. For example -16384 / 32768 gives -0.5, with 0.5 in the
// negative half and 0 in the positive one.
TEST_F(ControllerPoll, StickAxesUseTheirOwnDivisorOnEachSide) {
    const AxisCase cases[] = {
        {-32768, -1.0f, 0.0f, 1.0f},
        {-16384, -0.5f, 0.0f, 0.5f},
        {-1, -1.0f / 32768.0f, 0.0f, 1.0f / 32768.0f},
        {0, 0.0f, 0.0f, 0.0f},
        {1, 1.0f / 32767.0f, 1.0f / 32767.0f, 0.0f},
        {32767, 1.0f, 1.0f, 0.0f},
    };
    lock(0);
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.raw);
        scripted_xinput::plug(0, pad(0, 0, c.raw, c.raw, c.raw, c.raw));
        poll();
        const ControllerReadings& v = ControllerValues;
        EXPECT_EQ(v.lslr, c.axis);
        EXPECT_EQ(v.lsud, c.axis);
        EXPECT_EQ(v.rslr, c.axis);
        EXPECT_EQ(v.rsud, c.axis);
        EXPECT_EQ(v.lsright, c.positive);
        EXPECT_EQ(v.lsup, c.positive);
        EXPECT_EQ(v.rsright, c.positive);
        EXPECT_EQ(v.rsup, c.positive);
        EXPECT_EQ(v.lsleft, c.negative);
        EXPECT_EQ(v.lsdown, c.negative);
        EXPECT_EQ(v.rsleft, c.negative);
        EXPECT_EQ(v.rsdown, c.negative);
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign is checked apart: negating a resting
        // axis must not leave a minus sign on the zero.
        EXPECT_FALSE(std::signbit(v.lsright));
        EXPECT_FALSE(std::signbit(v.lsleft));
    }
}

TEST_F(ControllerPoll, EachAxisFeedsOnlyItsOwnValues) {
    lock(0);
    // Four different raw values, in the order left x, left y, right x, right y, so that swapped
    // axes or halves would show up below.
    scripted_xinput::plug(0, pad(0, 0, 32767, -32768, -16384, 1));
    poll();
    const ControllerReadings& v = ControllerValues;
    EXPECT_EQ(v.lslr, 1.0f);
    EXPECT_EQ(v.lsright, 1.0f);
    EXPECT_EQ(v.lsleft, 0.0f);
    EXPECT_EQ(v.lsud, -1.0f);
    EXPECT_EQ(v.lsdown, 1.0f);
    EXPECT_EQ(v.lsup, 0.0f);
    EXPECT_EQ(v.rslr, -0.5f);
    EXPECT_EQ(v.rsleft, 0.5f);
    EXPECT_EQ(v.rsright, 0.0f);
    EXPECT_EQ(v.rsud, 1.0f / 32767.0f);
    EXPECT_EQ(v.rsup, 1.0f / 32767.0f);
    EXPECT_EQ(v.rsdown, 0.0f);
}

struct TriggerCase {
    BYTE left;
    BYTE right;
    float lt;
    float rt;
    float bt;
};

// bt is rt minus lt: the left trigger alone gives -1, the right alone 1, and both fully pressed
// cancel to 0. The last row writes out the same float subtraction, since the comparison is exact.
TEST_F(ControllerPoll, TriggersAndTheirDifference) {
    const TriggerCase cases[] = {
        {255, 255, 1.0f, 1.0f, 0.0f},
        {255, 0, 1.0f, 0.0f, -1.0f},
        {0, 255, 0.0f, 1.0f, 1.0f},
        {128, 0, 128.0f / 255.0f, 0.0f, -(128.0f / 255.0f)},
        {1, 2, 1.0f / 255.0f, 2.0f / 255.0f, 2.0f / 255.0f - 1.0f / 255.0f},
    };
    lock(0);
    for (const TriggerCase& c : cases) {
        // A BYTE would be printed as a character, so both are widened to int.
        SCOPED_TRACE(testing::Message() << int{c.left} << "," << int{c.right});
        scripted_xinput::plug(0, pad(c.left, c.right));
        poll();
        EXPECT_EQ(ControllerValues.lt, c.lt);
        EXPECT_EQ(ControllerValues.rt, c.rt);
        EXPECT_EQ(ControllerValues.bt, c.bt);
    }
}

TEST_F(ControllerPoll, SteadyStateMakesOneReadAndNoHostCall) {
    lock(1);
    scripted_xinput::plug(1, pad(40, 0));
    std::vector<host::HostModel::Delivery> deliveries;
    host->setDeliveryObserver([&](const host::HostModel::Delivery& d) { deliveries.push_back(d); });
    // Starts the list of calls afresh. The reset also takes the pads out, so the pad has to be
    // plugged in once more.
    scripted_xinput::reset();
    scripted_xinput::plug(1, pad(40, 0));
    poll();
    poll();
    // One read per poll, both of the locked slot; the other slots are not asked while a controller
    // is held.
    EXPECT_EQ(scripted_xinput::calls(), (std::vector<DWORD>{1, 1}));
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(index(), 1);
}

TEST_F(ControllerPoll, LockedSlotWithoutControllerFallsBackToAutoFind) {
    lock(2);
    ControllerValues.lsud = 0.75f;
    poll();
    EXPECT_EQ(index(), -1);
    // The fallback is written to the host's variable, so a player who asks for it sees -1 too, not
    // the slot locked before.
    EXPECT_EQ(host->findVariable("stickweaver_ControllerIndex")->value(), "-1");
    EXPECT_EQ(ControllerValues.lsud, 0.75f);
}

TEST_F(ControllerPoll, ValuesStayFrozenAfterUnplug) {
    lock(0);
    scripted_xinput::plug(0, pad(0, 0, 0, 0, 20000, 0));
    poll();
    const float right = ControllerValues.rslr;
    ASSERT_GT(right, 0.0f);
    scripted_xinput::unplug(0);
    // The first poll after unplugging fails to read and goes back to searching; the second one
    // searches and finds nothing. Neither may clear the stick, which stays at 20000 / 32767, about
    // 0.61.
    poll();
    EXPECT_EQ(index(), -1);
    poll();
    EXPECT_EQ(ControllerValues.rslr, right);
    EXPECT_EQ(ControllerValues.rsright, right);
}

// The pad is active, so the search would normally take slot 0. This manager's host does not have
// the index variable, so there is nothing to write the slot to: the poll must return quietly and
// leave the plugin's own index at -1.
TEST_F(ControllerPoll, AHostWithoutTheIndexVariableDoesNotBreakThePoll) {
    auto bareHost = host::HostModel::create();
    BakkesMod::Plugin::BakkesModPlugin handles;
    const host::OwnerId bareOwner = bareHost->attach("stickweaver", handles);
    scripted_xinput::plug(0, pad(200, 0));
    EXPECT_NO_THROW(plugin->pollController(handles.cvarManager));
    EXPECT_EQ(index(), -1);
    bareHost->dropPlugin(bareOwner);
}

}  // namespace
