/*
 * Checks the text of the live view without a terminal: the bars, the rows of values and templates,
 * the width limit and the escaping of control bytes. The rows come back as plain strings, so the
 * tests compare them by index: the header is 0, the values are 1 to 8 and the templates start at
 * 9.
 */
#include "tools/live_view_text.h"

#include <gtest/gtest.h>

namespace host_program {
namespace {

// With a size of 5 an unsigned bar has ten cells and a signed one five on each side of the '|'. So
// 0.5 fills five, -0.4 fills two leftward from the middle, 0.04 fills none, and 2.0 stops at full.
TEST(LiveViewText, BarsFillTowardTheValue) {
    struct Case {
        float value;
        bool isSigned;
        const char* bar;
    };
    const Case cases[] = {
        {0.0f, false, "[..........]"},  {1.0f, false, "[##########]"},
        {0.5f, false, "[#####.....]"},  {0.04f, false, "[..........]"},
        {2.0f, false, "[##########]"},  {0.0f, true, "[.....|.....]"},
        {-0.4f, true, "[...##|.....]"}, {0.4f, true, "[.....|##...]"},
        {-1.0f, true, "[#####|.....]"}, {1.0f, true, "[.....|#####]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + (c.isSigned ? " signed" : ""));
        EXPECT_EQ(valueBar(c.value, c.isSigned, 5), c.bar);
    }
}

TEST(LiveViewText, ShowsValuesInTwoColumnsAndOneLinePerTemplate) {
    sw::ControllerReadings values{};
    values.lt = 0.5f;
    values.lsud = -1.0f;
    values.lsdown = 1.0f;
    std::array<SlotView, sw::kTemplateSlots> slots{};
    slots[0] = {"boost_power lt*2", "boost_power 1.000000"};
    // Slots count from 0 and variables from 1, so index 4 shows as aCommand5; the unset slots
    // between get no row.
    slots[4] = {"say rt", ""};
    const auto lines = liveViewLines("slot 0", values, slots, 100);
    ASSERT_EQ(lines.size(), 1u + 8u + 2u + 1u);
    EXPECT_EQ(lines[0], "live view: slot 0");
    EXPECT_EQ(lines[1],
              "lt       0.5000 [##########..........]    lsup     0.0000 [....................]");
    EXPECT_EQ(lines[2],
              "rt       0.0000 [....................]    lsdown   1.0000 [####################]");
    EXPECT_EQ(lines[4],
              "lsud    -1.0000 [##########|..........]   lsright  0.0000 [....................]");
    // The left column has run out of values here, and 42 blanks keep the right one aligned.
    EXPECT_EQ(lines[8].substr(0, 42), std::string(42, ' '));
    EXPECT_EQ(lines[9], "aCommand1  boost_power lt*2  =>  boost_power 1.000000");
    EXPECT_EQ(lines[10], "aCommand5  say rt  =>  (nothing delivered yet)");
}

TEST(LiveViewText, NoLineIsWiderThanTheTerminal) {
    std::array<SlotView, sw::kTemplateSlots> slots{};
    for (auto& line : liveViewLines("slot 0", {}, slots, 30)) {
        EXPECT_LE(line.size(), 30u) << line;
    }
    EXPECT_EQ(liveViewLines("slot 0", {}, slots, 80)[9],
              "no templates: set aCommand1 to aCommand9");
}

// The view writes its rows straight to the terminal: a template's, a line's
// or a controller's bytes must not reach it as commands.
TEST(LiveViewText, ShowsOtherPeoplesBytesAsEscapes) {
    std::array<SlotView, sw::kTemplateSlots> slots{};
    // Sent raw, the first sequence would clear the screen and the second would set the window
    // title.
    slots[0] = {"say \x1b[2Jlt", "say \x1b]0;PWNED\x07"};
    const auto lines = liveViewLines("pad \x1b[31mred", {}, slots, 100);
    EXPECT_EQ(lines[0], "live view: pad \\x1b[31mred");
    EXPECT_EQ(lines[9], "aCommand1  say \\x1b[2Jlt  =>  say \\x1b]0;PWNED\\x07");
}

}  // namespace
}  // namespace host_program
