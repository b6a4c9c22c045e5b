/*
 * Checks how a tool's argument is told apart as a slot number, a template or an error, first
 * through slotArgument alone and then through the explain command on a real Console. The second
 * test captures what the console prints, so it also covers how the refusal reaches the player.
 */
#include "tools/slot_argument.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "tools/explain_command.h"
#include "tools/followed_plugin.h"

namespace host_program {
namespace {

// One rule for every tool that takes a slot or a template.
TEST(SlotArgument, AWholeNumberIsASlotFromOneToNine) {
    const struct {
        std::string word;
        bool accepted;
        // Empty both for a template and for a refused word; only accepted tells the two apart.
        std::optional<std::size_t> slot;
    } cases[] = {
        {"1", true, 1},    {"9", true, 9},    {"0", false, {}},  {"10", false, {}},
        {"-1", false, {}}, {"+3", false, {}}, {"09", false, {}}, {"lt", true, {}},
        {"1.5", true, {}}, {"9a", true, {}},  {"", true, {}},    {"lt*2", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.word + "'");
        // Starts with a slot no case expects, so a call that leaves it untouched fails, also when
        // the word is refused.
        std::optional<std::size_t> slot = 7;
        std::string err;
        EXPECT_EQ(slotArgument(c.word, &slot, &err), c.accepted);
        EXPECT_EQ(slot, c.slot);
        if (!c.accepted) {
            EXPECT_EQ(err, "the slot must be one of 1 to 9, not " + c.word);
        }
    }
}

// explain N reads slot N's template; a number outside the slots is an
// error, never a template "10".
TEST(SlotArgument, ExplainTakesTheLastSlotAndRefusesTheOnesPastIt) {
    const auto host = host::HostModel::create();
    host->registerVariable("aCommand9", "", "", {}, true, true)->setText("boost_power lt");
    ConsoleOutput output;
    std::vector<std::string> printed;
    // Keeps a copy of each line, as the view need not outlive the call.
    output.setWriter([&printed](std::string_view line, bool) { printed.emplace_back(line); });
    Console console(host, output);
    FollowedPlugin plugin(
        *host, [] { return false; }, [] { return false; });
    registerExplainCommand(console, plugin);

    EXPECT_TRUE(console.run("explain 9"));
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.front(), "template:    boost_power lt");
    // Emptied between commands, because the checks below compare the whole list and so also prove
    // that nothing else was printed.
    printed.clear();
    EXPECT_FALSE(console.run("explain 10"));
    EXPECT_EQ(printed, std::vector<std::string>{"error: the slot must be one of 1 to 9, not 10"});
    printed.clear();
    EXPECT_FALSE(console.run("explain 0"));
    EXPECT_EQ(printed, std::vector<std::string>{"error: the slot must be one of 1 to 9, not 0"});
}

}  // namespace
}  // namespace host_program
