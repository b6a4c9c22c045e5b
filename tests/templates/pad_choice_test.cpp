// The pad choice: which slots a poll reads, in which order, and what it
// decides, as the module's poll and the host's following of it both ask.
#include "stickweaver/templates/pad_choice.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

using sw::PadChange;
using sw::RawGamepad;

// A default-constructed optional is empty, which is how a slot without a pad answers.
constexpr std::optional<RawGamepad> kNone;
constexpr RawGamepad kRest{0, 0, 0, 0, 0, 0};
// The fields run left trigger, right trigger, then left stick across and up, right stick across
// and up. A trigger counts from 11 and an axis from 5001 in either direction, so none of these six
// values makes the pad active.
constexpr RawGamepad kDrift{10, 10, 5000, -5000, 4999, -4999};  // at the thresholds: idle
constexpr RawGamepad kPressed{11, 0, 0, 0, 0, 0};
constexpr RawGamepad kPushed{0, 0, 0, -5001, 0, 0};
// The lowest 16-bit value has no positive counterpart in 16 bits, so a magnitude taken in that
// width would overflow. The slot must still count as pushed.
constexpr RawGamepad kFarLeft{0, 0, -32768, 0, 0, 0};

// Stands in for the reader of the four slots and records the order of the questions, so a test can
// see which slots were left unread.
struct Slots {
    std::array<std::optional<RawGamepad>, 4> pads{};
    std::vector<int> asked;

    std::optional<RawGamepad> operator()(int slot) {
        // Recorded before the range check, so that an index such as 7 or -5 still shows up among
        // the questions.
        asked.push_back(slot);
        if (slot < 0 || slot > 3) {
            return std::nullopt;
        }
        return pads[static_cast<std::size_t>(slot)];
    }
};

struct ChoiceCase {
    const char* what;
    int index;
    std::array<std::optional<RawGamepad>, 4> pads;
    std::vector<int> asked;
    PadChange change;
    int slot;
    int newIndex;
};

// With index -1 the slots are searched from 0 and the search stops at the first active pad: pads 1
// and 2 are both active in the trigger case, yet slot 2 is not asked. With another index that slot
// alone is asked, and silence sets the index back to -1.
TEST(PadChoice, ReadsOnlyWhatDecidesAndSaysWhatChanged) {
    const ChoiceCase cases[] = {
        {"nothing plugged",
         -1,
         {kNone, kNone, kNone, kNone},
         {0, 1, 2, 3},
         PadChange::NoneTaken,
         -1,
         -1},
        {"pads at rest or drifting",
         -1,
         {kRest, kDrift, kNone, kRest},
         {0, 1, 2, 3},
         PadChange::NoneTaken,
         -1,
         -1},
        {"a trigger past 10",
         -1,
         {kRest, kPressed, kPushed, kNone},
         {0, 1},
         PadChange::Taken,
         1,
         1},
        {"a stick past 5000",
         -1,
         {kNone, kNone, kRest, kPushed},
         {0, 1, 2, 3},
         PadChange::Taken,
         3,
         3},
        {"an axis at -32768", -1, {kFarLeft, kNone, kNone, kNone}, {0}, PadChange::Taken, 0, 0},
        {"locked, answering at rest", 2, {kNone, kNone, kRest, kNone}, {2}, PadChange::Read, 2, 2},
        {"locked, not answering", 2, {kPressed, kNone, kNone, kNone}, {2}, PadChange::Lost, 2, -1},
        {"locked outside the slots",
         7,
         {kPressed, kNone, kNone, kNone},
         {7},
         PadChange::Lost,
         7,
         -1},
        {"a negative index other than -1",
         -5,
         {kPressed, kNone, kNone, kNone},
         {-5},
         PadChange::Lost,
         -5,
         -1},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        Slots slots{c.pads, {}};
        const sw::PadDecision decision = sw::choosePad(c.index, slots);
        // This holds only if choosePad works on the caller's object; a copied reader would leave
        // the list here empty.
        EXPECT_EQ(slots.asked, c.asked);
        EXPECT_EQ(decision.change, c.change);
        EXPECT_EQ(decision.slot, c.slot);
        EXPECT_EQ(decision.newIndex, c.newIndex);
        EXPECT_EQ(decision.writesIndex,
                  c.change == PadChange::Taken || c.change == PadChange::Lost);
        // A pad that was just taken carries no values yet; they come with a later call that reads
        // the locked slot.
        EXPECT_EQ(decision.values.has_value(), c.change == PadChange::Read);
    }
}

// The two halves of an axis scale differently: -16384 / 32768 is -0.5, while 32767 has to reach
// exactly 1.0. A push to the left also appears as the positive 0.5 in lsleft.
TEST(PadChoice, AReadPublishesTheSlotsValues) {
    Slots slots;
    slots.pads[1] = RawGamepad{255, 0, -16384, 0, 0, 32767};
    const sw::PadDecision decision = sw::choosePad(1, slots);
    ASSERT_TRUE(decision.values);
    EXPECT_EQ(decision.values->lt, 1.0f);
    EXPECT_EQ(decision.values->lslr, -0.5f);
    EXPECT_EQ(decision.values->lsleft, 0.5f);
    EXPECT_EQ(decision.values->rsud, 1.0f);
}

}  // namespace
