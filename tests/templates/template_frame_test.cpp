// The frame: nine slot turns in order, each reading its settings at the
// moment the plug-in's dispatch reads them, its deliveries handed to the
// caller's sink before the next turn, each with the reason it goes and how.
#include "stickweaver/templates/template_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "stickweaver/templates/variable_substitution.h"

namespace {

using sw::DeliveryCause;
using sw::DeliveryWay;
using sw::TurnSkip;

// Settings a test can change between turns, counting how often each is read.
struct ScriptedSettings {
    std::array<std::string, sw::kTemplateSlots> templates{};
    // Mode 0 sends a line when it changes and never sets the log flag, which makes it the neutral
    // start for the tests.
    int mode = 0;
    bool forced = false;
    int templateReads = 0;
    int logModeReads = 0;
    int forceReads = 0;

    sw::TextView templateText(std::size_t slot) {
        // Counted on every call, so a second read of the same slot within one turn would show in
        // the total.
        ++templateReads;
        return templates[slot];
    }
    int logMode() {
        ++logModeReads;
        return mode;
    }
    bool forceExecute() {
        // Kept apart from the other counts because this setting is read per delivery and not per
        // turn.
        ++forceReads;
        return forced;
    }
};

// One delivery as a test compares it.
struct Seen {
    std::size_t slot;
    std::string line;
    bool logFlag;
    DeliveryCause cause;
    DeliveryWay way;
    // Copy of the slot's kept line taken while the sink is still running. It shows whether the
    // frame stores the new line before or after the sink returns.
    std::string lastLineWhileDelivered;
};

// Sink that writes down deliveries and skips in the order they arrive. It looks into the caller's
// kept lines during a delivery, and a test can hang its own action on that moment.
struct RecordingSink {
    // Must be set before the first delivery, since deliver() dereferences it without a check; the
    // fixture's constructor does so.
    const sw::SlotLines* lastLines = nullptr;
    std::vector<Seen> delivered;
    std::vector<std::pair<std::size_t, TurnSkip>> skipped;
    std::function<void(const sw::SlotDelivery&)> onDeliver;

    void deliver(const sw::SlotDelivery& d) {
        // Recorded before the hook runs, so a delivery whose hook throws is still in the list. The
        // line is copied into a string of its own because the record outlives the delivery.
        delivered.push_back(
            {d.slot, std::string(d.line), d.logFlag, d.cause, d.route.way, (*lastLines)[d.slot]});
        if (onDeliver) {
            onDeliver(d);
        }
    }
    void skip(std::size_t slot, TurnSkip why) { skipped.emplace_back(slot, why); }
};

// Holds what a frame needs from one run to the next: readings, kept lines, frame counter and
// settings. Tests change these between runs and look at the sink afterwards.
class Frame : public ::testing::Test {
protected:
    Frame() {
        readings.lt = 0.5f;
        // Points at the fixture's own lines, so a test may assign new content to them but must not
        // hand the frame another object, which the sink would not see.
        sink.lastLines = &lastLines;
    }

    // Clears the sink's records alone. Kept lines, the frame counter and the read counts carry
    // over, so a second run with the same readings finds its lines unchanged, and read counts add
    // up over runs.
    void run() {
        sink.delivered.clear();
        sink.skipped.clear();
        frame.run(readings, lastLines, activeFrames, settings, sink);
    }

    // Built without the Refreshed option, so its runs leave the process-wide VariableTable alone.
    sw::TemplateFrame frame;
    sw::ControllerReadings readings{};
    sw::SlotLines lastLines;
    // The frame advances this counter itself, once per run.
    std::uint32_t activeFrames = 0;
    ScriptedSettings settings;
    RecordingSink sink;
};

TEST_F(Frame, TurnsGoInSlotOrderAndEachSaysWhyItDeliveredNothing) {
    // With lt at 0.5 this line becomes 'boost_power 1.000000', one blank and a number, hence a
    // direct set. 'boost 1' names no controller value and stays the player's own line, and 'say lt
    // x' has two blanks.
    settings.templates[0] = "boost_power lt*2";
    settings.templates[2] = "boost 1";
    settings.templates[4] = "say lt x";
    settings.templates[8] = "lt";
    run();
    ASSERT_EQ(sink.delivered.size(), 3u);
    EXPECT_EQ(sink.delivered[0].slot, 0u);
    EXPECT_EQ(sink.delivered[0].way, DeliveryWay::DirectSetCandidate);
    EXPECT_EQ(sink.delivered[1].slot, 4u);
    EXPECT_EQ(sink.delivered[1].way, DeliveryWay::NotOneBlank);
    EXPECT_EQ(sink.delivered[2].slot, 8u);
    const std::vector<std::pair<std::size_t, TurnSkip>> skipped = {
        {1, TurnSkip::EmptyTemplate}, {2, TurnSkip::PlayersOwnLine}, {3, TurnSkip::EmptyTemplate},
        {5, TurnSkip::EmptyTemplate}, {6, TurnSkip::EmptyTemplate},  {7, TurnSkip::EmptyTemplate},
    };
    EXPECT_EQ(sink.skipped, skipped);
    // Nothing moved: the next frame delivers nothing, and says so slot by slot.
    run();
    EXPECT_TRUE(sink.delivered.empty());
    // All nine slots now report a skip. Slot 0 has the same line as before and so gives a
    // different reason than the empty slots.
    EXPECT_EQ(sink.skipped.size(), sw::kTemplateSlots);
    EXPECT_EQ(sink.skipped[0].second, TurnSkip::LineUnchanged);
}

// Each turn reads its template and the log mode when it starts, and
// ForceExecute only when it delivers.
TEST_F(Frame, ReadsEachSettingAtItsMoment) {
    // Two templates that deliver and one that yields nothing, with six slots left empty. The
    // template and log mode counts must reach nine, while ForceExecute is read for the two
    // deliveries alone.
    settings.templates[0] = "boost_power lt*2";
    settings.templates[1] = "boost_power lt*3";
    settings.templates[2] = "boost 1";
    run();
    EXPECT_EQ(settings.templateReads, 9);
    EXPECT_EQ(settings.logModeReads, 9);
    EXPECT_EQ(settings.forceReads, 2);
}

// One change of the settings made in the middle of a frame, with the log flag and the way expected
// of the delivery after it. The case that changes nothing shows what slot 1 does when left alone.
struct ChangeCase {
    const char* what;
    std::function<void(ScriptedSettings&)> change;  // made while slot 1 delivers
    bool logFlag;
    DeliveryWay way;
};

TEST_F(Frame, ASettingChangedDuringADeliveryRulesTheNextTurn) {
    const ChangeCase cases[] = {
        {"log mode to 1", [](ScriptedSettings& s) { s.mode = 1; }, true,
         DeliveryWay::LoggedExecute},
        {"ForceExecute on", [](ScriptedSettings& s) { s.forced = true; }, false,
         DeliveryWay::ForcedExecute},
        {"nothing", [](ScriptedSettings&) {}, false, DeliveryWay::DirectSetCandidate},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        settings = {};
        settings.templates[0] = "first lt";
        settings.templates[1] = "boost_power lt*2";
        // Without this reset the lines kept from the previous case would equal the new ones, and
        // neither slot would deliver.
        lastLines = {};
        // The change happens inside slot 0's delivery, so slot 1 is the first turn that can see
        // it. The hook refers to the case of this pass and is therefore replaced before each run.
        sink.onDeliver = [&](const sw::SlotDelivery& d) {
            if (d.slot == 0) {
                c.change(settings);
            }
        };
        run();
        ASSERT_EQ(sink.delivered.size(), 2u);
        EXPECT_EQ(sink.delivered[1].logFlag, c.logFlag);
        EXPECT_EQ(sink.delivered[1].way, c.way);
    }
}

TEST_F(Frame, ALineIsKeptOnlyOnceTheSinkReturned) {
    settings.templates[0] = "say lt";
    settings.templates[1] = "boost_power lt*2";
    // Any text other than 'say 0.5000' will do: it makes the line count as changed and is
    // recognisable as the old one during the delivery.
    lastLines[0] = "earlier";
    run();
    ASSERT_EQ(sink.delivered.size(), 2u);
    EXPECT_EQ(sink.delivered[0].lastLineWhileDelivered, "earlier");
    EXPECT_EQ(lastLines[0], "say 0.5000");

    // A sink that fails: its line is not kept, and no later turn is taken.
    readings.lt = 0.25f;
    sink.onDeliver = [](const sw::SlotDelivery& d) {
        if (d.slot == 0) {
            throw std::runtime_error("console gone");
        }
    };
    EXPECT_THROW(run(), std::runtime_error);
    EXPECT_EQ(lastLines[0], "say 0.5000");
    EXPECT_EQ(lastLines[1], "boost_power 1.000000");
    // Nine reads from the first run and one from the second: the exception left the frame during
    // slot 0, before the template of slot 1 was read. The old line still kept for slot 1 agrees
    // with that.
    EXPECT_EQ(settings.templateReads, 9 + 1);
}

// One combination of log mode, frame counter and line state. Exactly one of cause and skip is
// filled in each case, since a turn either delivers or says why not.
struct WhenCase {
    int logMode;
    std::uint32_t frameBefore;  // activeFrames before the run
    bool changed;
    std::optional<DeliveryCause> cause;  // nullopt: not delivered
    bool logFlag;
    std::optional<TurnSkip> skip;
};

// When a line goes, and why: as the log mode and the active frame decide.
TEST_F(Frame, WhenALineGoesAndWhy) {
    // The counter goes up before it is tested, so 119 becomes 120 and is a resend frame in mode 2,
    // while 120 becomes 121 and is not. The largest value wraps to 0, which is also a multiple of
    // 120. On a resend frame the periodic cause wins even if the line changed, and it brings the
    // log flag.
    const WhenCase cases[] = {
        {0, 0, true, DeliveryCause::LineChanged, false, std::nullopt},
        {0, 119, false, std::nullopt, false, TurnSkip::LineUnchanged},
        {1, 0, true, DeliveryCause::LineChanged, true, std::nullopt},
        {2, 0, true, DeliveryCause::LineChanged, false, std::nullopt},
        {2, 119, false, DeliveryCause::PeriodicResend, true, std::nullopt},
        {2, 119, true, DeliveryCause::PeriodicResend, true, std::nullopt},
        {2, 120, false, std::nullopt, false, TurnSkip::LineUnchanged},
        {2, std::numeric_limits<std::uint32_t>::max(), false, DeliveryCause::PeriodicResend, true,
         std::nullopt},
        {3, 0, true, std::nullopt, false, TurnSkip::LogModeOutOfRange},
        {-1, 119, true, std::nullopt, false, TurnSkip::LogModeOutOfRange},
    };
    settings.templates[0] = "say lt";
    for (const WhenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.logMode << " after frame " << c.frameBefore
                                        << (c.changed ? " changed" : " unchanged"));
        settings.mode = c.logMode;
        activeFrames = c.frameBefore;
        // The template yields 'say 0.5000' with lt at 0.5, so the kept line decides whether this
        // counts as a change.
        lastLines[0] = c.changed ? "say 1.0000" : "say 0.5000";
        run();
        // The counter advances even when the log mode is out of range. The sum is unsigned, so the
        // largest value is expected to wrap to 0 here as well.
        EXPECT_EQ(activeFrames, c.frameBefore + 1);
        if (c.cause) {
            ASSERT_EQ(sink.delivered.size(), 1u);
            EXPECT_EQ(sink.delivered[0].cause, *c.cause);
            EXPECT_EQ(sink.delivered[0].logFlag, c.logFlag);
        } else {
            EXPECT_TRUE(sink.delivered.empty());
            ASSERT_FALSE(sink.skipped.empty());
            // Turns go in slot order, so the first skip belongs to slot 0 when that slot did not
            // deliver.
            EXPECT_EQ(sink.skipped[0], std::make_pair(std::size_t{0}, *c.skip));
        }
    }
}

// Only the module's frame keeps VariableTable, and it only once a slot is
// substituted.
TEST_F(Frame, OnlyAFrameThatRefreshesTheTableWritesIt) {
    // The table is process-wide and may hold entries from earlier tests, so it is emptied first
    // and again at the end.
    sw::VariableTable.clear();
    settings.templates[3] = "say lt";
    run();
    EXPECT_TRUE(sw::VariableTable.empty());

    sw::TemplateFrame module(sw::TemplateFrame::Table::Refreshed);
    // A separate settings object with nine empty templates: nothing is substituted, and even the
    // refreshing frame must leave the table empty.
    ScriptedSettings empty;
    module.run(readings, lastLines, activeFrames, empty, sink);
    EXPECT_TRUE(sw::VariableTable.empty()) << "no template, no substitution";
    module.run(readings, lastLines, activeFrames, settings, sink);
    ASSERT_EQ(sw::VariableTable.size(), sw::kControllerValueCount);
    EXPECT_EQ(sw::VariableTable.at("lt"), 0.5f);
    sw::VariableTable.clear();
}

}  // namespace
