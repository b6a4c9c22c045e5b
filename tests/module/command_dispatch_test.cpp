// Command dispatch: when a slot's line is delivered, and by which path.
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin_fixture.h"
#include "stickweaver/templates/command_dispatch.h"
#include "stickweaver/templates/controller_values.h"

namespace {

using Delivery = host::HostModel::Delivery;

// Runs processCommands for a chosen frame and records what reaches the host. The tests steer it
// through the templates, the settings, the controller values and lastCommands, the line remembered
// for each slot.
class CommandDispatch : public PluginFixture {
protected:
    void SetUp() override {
        PluginFixture::SetUp();
        // Both names must be known to the host, because a line for an unknown variable is executed
        // as a command and not set directly.
        host->registerVariable("boost_power", "0", "", {}, true, false);
        host->registerVariable("sens", "0", "", {}, true, false);
        host->setDeliveryObserver([this](const Delivery& d) { deliveries.push_back(d); });
        // With lt at 0.5 the template "boost_power lt*2" becomes "boost_power 1.000000", the line
        // most tests expect.
        sw::ControllerValues.lt = 0.5f;
    }
    // One call, as the frame counter reaches frame.
    void processAt(std::uint32_t frame) {
        // processCommands advances the counter itself before it decides, so the counter starts one
        // below the wanted frame. Setting it to frame would make a test for frame 120 run as 121
        // and miss the periodic delivery.
        sw::frameCounter = frame - 1;
        // Emptied before the call and not after it, so a test can read what this one call
        // delivered.
        deliveries.clear();
        plugin->processCommands();
    }

    std::vector<Delivery> deliveries;
};

// What one slot delivered in one call.
struct Outcome {
    // logFlag has a meaning for Executed alone; the checks ignore it for the other two kinds.
    enum Kind { Nothing, DirectSet, Executed } kind;
    bool logFlag = false;
};

constexpr Outcome kNothing{Outcome::Nothing};
constexpr Outcome kDirect{Outcome::DirectSet};
constexpr Outcome kExecNoLog{Outcome::Executed, false};
constexpr Outcome kExecLogged{Outcome::Executed, true};

// One row: the settings, the frame and whether the slot's line differs from the remembered one,
// with the delivery these must lead to.
struct DecisionCase {
    int logMode;
    std::uint32_t frame;
    bool changed;
    bool forceExecute;
    Outcome outcome;
};

// Mode 0 delivers changed lines, directly unless forced. Mode 1 executes changed lines with the
// log flag. Mode 2 acts like mode 0, except that on multiples of 120 it executes the line with the
// log flag even when unchanged. Modes -1 and 3 deliver nothing. Forcing alone does not deliver an
// unchanged line, as the last row shows.
TEST_F(CommandDispatch, DecisionTable) {
    const std::string line = "boost_power 1.000000";
    const DecisionCase cases[] = {
        {0, 1, true, false, kDirect},        {0, 1, false, false, kNothing},
        {0, 120, false, false, kNothing},    {0, 1, true, true, kExecNoLog},
        {1, 1, true, false, kExecLogged},    {1, 1, false, false, kNothing},
        {1, 120, false, false, kNothing},    {1, 1, true, true, kExecLogged},
        {2, 119, true, false, kDirect},      {2, 119, false, false, kNothing},
        {2, 120, false, false, kExecLogged}, {2, 120, true, false, kExecLogged},
        {2, 240, false, false, kExecLogged}, {2, 241, false, false, kNothing},
        {2, 119, true, true, kExecNoLog},    {2, 240, false, true, kExecLogged},
        {3, 1, true, false, kNothing},       {3, 120, true, false, kNothing},
        {-1, 120, true, false, kNothing},    {0, 1, false, true, kNothing},
    };
    setTemplate(1, "boost_power lt*2");
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.logMode << " frame " << c.frame
                                        << (c.changed ? " changed" : " unchanged")
                                        << (c.forceExecute ? " forced" : ""));
        *plugin->logMode = c.logMode;
        *plugin->forceExecute = c.forceExecute;
        // A line counts as changed when its text differs from the remembered one. The template
        // yields "boost_power 1.000000", so remembering the same line with 0.000000 makes it
        // changed, and remembering the line itself makes it unchanged.
        const std::string before = c.changed ? "boost_power 0.000000" : line;
        plugin->lastCommands[0] = before;
        processAt(c.frame);
        EXPECT_EQ(sw::frameCounter, c.frame);
        if (c.outcome.kind == Outcome::Nothing) {
            EXPECT_TRUE(deliveries.empty());
            // A line that was not delivered must not be remembered. In mode 3 a changed line
            // leaves "boost_power 0.000000" in place, so it still counts as changed once the mode
            // allows delivery.
            EXPECT_EQ(plugin->lastCommands[0], before);
            continue;
        }
        ASSERT_EQ(deliveries.size(), 1u);
        const Delivery& d = deliveries[0];
        if (c.outcome.kind == Outcome::DirectSet) {
            EXPECT_EQ(d.kind, Delivery::Kind::DirectSet);
            EXPECT_EQ(d.variable, "boost_power");
            // The direct set hands over a number, which the host shows as "1"; the six decimals
            // belong to the text of the line and appear when it is executed.
            EXPECT_EQ(d.value, "1");
        } else {
            EXPECT_EQ(d.kind, Delivery::Kind::Executed);
            EXPECT_EQ(d.line, line);
            EXPECT_EQ(d.logFlag, c.outcome.logFlag);
        }
        // Both paths remember the full line, also after a direct set that passed on a variable and
        // a value.
        EXPECT_EQ(plugin->lastCommands[0], line);
    }
}

// lineOrVariable is the variable's name for a direct set and the whole line for an executed one;
// value is read for direct sets alone.
struct PathCase {
    const char* templateText;
    Outcome outcome;
    const char* lineOrVariable;
    const char* value;
};

TEST_F(CommandDispatch, DirectSetOnlyForOneBlankANumberAndAKnownVariable) {
    // A direct set needs one blank, a value that starts with a number and a known name. "sens ltx"
    // qualifies, as the number at the front is enough. "lt x" has one blank, but x is no number;
    // "boost_power lt 2" has two blanks; a tab does not count as a blank. "2(3)" names no
    // controller value, yet its implied multiplication is worked out and 6.000000 is sent.
    const PathCase cases[] = {
        {"boost_power lt*2", kDirect, "boost_power", "1"},
        {"sens ltx", kDirect, "sens", "0.5"},
        {"lt", kExecNoLog, "0.5000", ""},
        {"boost_power lt 2", kExecNoLog, "boost_power 0.5000 2", ""},
        {"lt x", kExecNoLog, "0.5000 x", ""},
        {"unknown_var lt", kExecNoLog, "unknown_var 0.5000", ""},
        {"boost_power\tlt", kExecNoLog, "boost_power\t0.5000", ""},
        {"2(3)", kExecNoLog, "6.000000", ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const PathCase& c = cases[i];
        SCOPED_TRACE(c.templateText);
        // Forgets the line of the previous case, so that each new line counts as changed.
        plugin->lastCommands[0] = "";
        setTemplate(1, c.templateText);
        processAt(static_cast<std::uint32_t>(i + 1));
        ASSERT_EQ(deliveries.size(), 1u);
        const Delivery& d = deliveries[0];
        if (c.outcome.kind == Outcome::DirectSet) {
            EXPECT_EQ(d.kind, Delivery::Kind::DirectSet);
            EXPECT_EQ(d.variable, c.lineOrVariable);
            EXPECT_EQ(d.value, c.value);
            // Asks the host as well, so the set must have taken effect and not just have been
            // announced to the observer.
            EXPECT_EQ(host->findVariable(c.lineOrVariable)->value(), c.value);
        } else {
            EXPECT_EQ(d.kind, Delivery::Kind::Executed);
            EXPECT_EQ(d.line, c.lineOrVariable);
            EXPECT_FALSE(d.logFlag);
            EXPECT_EQ(plugin->lastCommands[0], c.lineOrVariable);
        }
    }
}

TEST_F(CommandDispatch, AHostThatThrowsDuringTheDirectSetGetsTheLineAsACommand) {
    // The observer runs inside setValue, so throwing there stands for a host
    // whose set fails with an exception.
    host->setDeliveryObserver([this](const Delivery& d) {
        // The throw comes before push_back, so the refused set leaves no record and the one
        // delivery counted below is the fallback.
        if (d.kind == Delivery::Kind::DirectSet) {
            throw std::runtime_error("set refused");
        }
        deliveries.push_back(d);
    });
    setTemplate(1, "boost_power lt*2");
    processAt(1);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].kind, Delivery::Kind::Executed);
    EXPECT_EQ(deliveries[0].line, "boost_power 1.000000");
    EXPECT_FALSE(deliveries[0].logFlag);
    // The fallback counts as a delivery: the line is remembered and would not be sent again on the
    // next frame while it stays the same.
    EXPECT_EQ(plugin->lastCommands[0], "boost_power 1.000000");
}

// What slot 2 delivers after slot 1's line changed a setting in the same pass.
struct SettingChangeCase {
    const char* what;
    int logMode;
    bool forceExecute;
    const char* firstTemplate;
    Outcome secondOutcome;
};

// The settings must be read anew for each slot, not once per pass. In the first case slot 1 sends
// "stickweaver_LogMode 1.000000" while the mode is still 0; by slot 2's turn the mode is 1, so its
// line is executed with the log flag.
TEST_F(CommandDispatch, ASettingSlotOneChangesRulesSlotTwoInTheSamePass) {
    const SettingChangeCase cases[] = {
        {"log mode 0 set to 1", 0, false, "stickweaver_LogMode lt*2", kExecLogged},
        {"log mode 1 set to 0", 1, false, "stickweaver_LogMode lt*0", kDirect},
        {"ForceExecute switched on", 0, false, "stickweaver_ForceExecute lt*2", kExecNoLog},
        {"ForceExecute switched off", 0, true, "stickweaver_ForceExecute lt*0", kDirect},
    };
    for (const SettingChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        exec("stickweaver_LogMode " + std::to_string(c.logMode));
        exec(std::string("stickweaver_ForceExecute ") + (c.forceExecute ? "1" : "0"));
        // Slot 2 yields "boost_power 1.000000" in every case. Without forgetting it, the line
        // would be unchanged from the second case on and slot 2 would stay silent.
        plugin->lastCommands = {};
        setTemplate(1, c.firstTemplate);
        setTemplate(2, "boost_power lt*2");
        processAt(1);
        // Counts this pass alone, because processAt empties the list after the exec calls above
        // have done their work.
        ASSERT_EQ(deliveries.size(), 2u);
        const Delivery& second = deliveries[1];
        if (c.secondOutcome.kind == Outcome::DirectSet) {
            EXPECT_EQ(second.kind, Delivery::Kind::DirectSet);
            EXPECT_EQ(second.variable, "boost_power");
        } else {
            EXPECT_EQ(second.kind, Delivery::Kind::Executed);
            EXPECT_EQ(second.line, "boost_power 1.000000");
            EXPECT_EQ(second.logFlag, c.secondOutcome.logFlag);
        }
    }
}

TEST_F(CommandDispatch, AFailureOfExecuteCommandReachesTheCallerAndTheLineIsNotKept) {
    // The observer runs inside executeCommand, so throwing there stands for a
    // console that fails.
    host->setDeliveryObserver([](const Delivery& d) {
        if (d.kind == Delivery::Kind::Executed) {
            throw std::runtime_error("console gone");
        }
    });
    // "say" is no known variable, so slot 1 takes the executed path, the one the observer makes
    // fail.
    setTemplate(1, "say lt");
    setTemplate(2, "boost_power lt*2");
    EXPECT_THROW(processAt(1), std::runtime_error);
    // Kept only once delivered; slot 2's turn never came.
    EXPECT_EQ(plugin->lastCommands[0], "");
    EXPECT_EQ(plugin->lastCommands[1], "");
    // Slot 2 would have set this to 1; the old value shows that the exception ended the pass
    // before its turn.
    EXPECT_EQ(host->findVariable("boost_power")->value(), "0");
}

// lookups lists the names the host must be asked for, in order; an empty list means it must not be
// asked at all.
struct LookupCase {
    const char* templateText;
    std::vector<std::string> lookups;
    Delivery::Kind kind;
};

// The value is converted before the host is asked for the variable: a line
// whose value is no number never makes the host look a name up.
TEST_F(CommandDispatch, TheHostIsAskedForTheVariableOnlyOnceTheValueConverted) {
    const LookupCase cases[] = {
        {"boost_power lt*2", {"boost_power"}, Delivery::Kind::DirectSet},
        {"boost_power x+lt", {}, Delivery::Kind::Executed},
        {"unknown_var lt", {"unknown_var"}, Delivery::Kind::Executed},
        {"say lt x", {}, Delivery::Kind::Executed},
    };
    std::vector<std::string> lookups;
    host->setLookupObserver([&lookups](const std::string& name) { lookups.push_back(name); });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const LookupCase& c = cases[i];
        SCOPED_TRACE(c.templateText);
        plugin->lastCommands[0] = "";
        setTemplate(1, c.templateText);
        // Cleared after setTemplate, so that a lookup made while storing the template does not
        // count as one made by the dispatch.
        lookups.clear();
        processAt(static_cast<std::uint32_t>(i + 1));
        EXPECT_EQ(lookups, c.lookups);
        ASSERT_EQ(deliveries.size(), 1u);
        EXPECT_EQ(deliveries[0].kind, c.kind);
    }
}

// Frame 120 is the hard case: in mode 2 even an unchanged line is due there, yet a template
// without a controller value must still stay silent.
TEST_F(CommandDispatch, TemplateWithoutVariablesIsNeverDelivered) {
    setTemplate(1, "boost 1");
    for (int mode : {0, 1, 2}) {
        *plugin->logMode = mode;
        processAt(120);
        EXPECT_TRUE(deliveries.empty()) << "log mode " << mode;
    }
    EXPECT_EQ(plugin->lastCommands[0], "");
}

// The cmd names are unknown to the host, so all nine lines are executed, and their first four
// characters tell which slot sent them. On frame 2 the lines are the same as before and nothing
// may go out.
TEST_F(CommandDispatch, EverySlotDeliversOnTheFirstFrameInSlotOrder) {
    for (int slot = 1; slot <= 9; ++slot) {
        setTemplate(slot, "cmd" + std::to_string(slot) + " lt*" + std::to_string(slot));
    }
    processAt(1);
    ASSERT_EQ(deliveries.size(), 9u);
    for (int slot = 1; slot <= 9; ++slot) {
        SCOPED_TRACE(slot);
        const Delivery& d = deliveries[static_cast<std::size_t>(slot - 1)];
        EXPECT_EQ(d.kind, Delivery::Kind::Executed);
        EXPECT_EQ(d.line.substr(0, 4), "cmd" + std::to_string(slot));
    }
    processAt(2);
    EXPECT_TRUE(deliveries.empty());
}

// An empty slot is skipped without forgetting its line. Putting the same template back gives
// "boost_power 1.000000" again, which matches the remembered line, so the host is not sent it
// twice.
TEST_F(CommandDispatch, AnEmptiedTemplateKeepsItsLastLine) {
    setTemplate(1, "boost_power lt*2");
    processAt(1);
    ASSERT_EQ(deliveries.size(), 1u);
    setTemplate(1, "");
    processAt(2);
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(plugin->lastCommands[0], "boost_power 1.000000");
    setTemplate(1, "boost_power lt*2");
    processAt(3);
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(CommandDispatch, LineFollowsTheController) {
    setTemplate(1, "boost_power lt*2");
    processAt(1);
    // 0.25 * 2 gives "boost_power 0.500000", which differs from the remembered 1.000000 and is
    // therefore delivered.
    sw::ControllerValues.lt = 0.25f;
    processAt(2);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].value, "0.5");
    EXPECT_EQ(plugin->lastCommands[0], "boost_power 0.500000");
}

TEST_F(CommandDispatch, FrameCounterWrapsToZeroAndKeepsThePeriod) {
    setTemplate(1, "boost_power lt*2");
    *plugin->logMode = 2;
    // The line is unchanged, so the period alone can cause a delivery. The counter goes from
    // 4294967295 to 0, and 0 is a multiple of 120, so mode 2 has to send the line with the log
    // flag.
    plugin->lastCommands[0] = "boost_power 1.000000";
    sw::frameCounter = std::numeric_limits<std::uint32_t>::max();
    deliveries.clear();
    plugin->processCommands();
    EXPECT_EQ(sw::frameCounter, 0u);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_TRUE(deliveries[0].logFlag);
}

// The counter must move on before the mode is judged, otherwise the period of mode 2 would shift
// by the frames spent in an unknown mode.
TEST_F(CommandDispatch, ModeOutsideTheRangeStillCountsFrames) {
    setTemplate(1, "boost_power lt*2");
    *plugin->logMode = 7;
    processAt(5);
    EXPECT_EQ(sw::frameCounter, 5u);
    EXPECT_TRUE(deliveries.empty());
}

}  // namespace
