#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "quiet_session.h"

namespace host_program {
namespace {

// A step of play: console lines run one after the other.
struct Step {
    const char* what;
    std::vector<const char*> lines;
};

// Two slots that deliver as console commands, so a delivery's line is the
// slot's line; the pad is locked to slot 0, so every frame reads it.
const std::vector<const char*> kSetUp = {
    "load stickweaver",
    "game freeplay",
    "pad plug 0",
    "stickweaver_ControllerIndex 0",
    "aCommand1 \"echo a lt\"",
    "aCommand2 \"echo b rt lslr\"",
};

// Both triggers and the stick move, only one trigger moves, the plug-in
// stops acting, a template changes, the pad goes away and comes back.
const std::vector<Step> kSteps = {
    {"both slots deliver", {"pad triggers 0 128 64", "frames 1"}},
    {"only slot 2 changes", {"pad sticks 0 -20000 0 0 0", "frames 2"}},
    {"only slot 1 changes", {"pad triggers 0 255 64", "frames 1"}},
    {"the plug-in is idle in the menu", {"game menu", "pad triggers 0 1 2", "frames 3"}},
    {"it acts again", {"game freeplay", "frames 1"}},
    {"a template changes", {"aCommand1 \"echo c lt*2\"", "frames 1"}},
    {"the pad is pulled out", {"pad unplug 0", "frames 2"}},
    {"and plugged back", {"pad plug 0", "pad triggers 0 30 40", "frames 2"}},
};

// Runs lines, returning what they printed.
std::vector<std::string> run(QuietSession& session, const std::vector<const char*>& lines) {
    std::vector<std::string> printed;
    session.output().setWriter(
        [&printed](std::string_view line, bool) { printed.emplace_back(line); });
    for (const char* line : lines) {
        session.console().run(line);
    }
    session.output().setWriter([](std::string_view, bool) {});
    return printed;
}

// The live view shows each slot's last delivered line: after every step it is
// the line the plug-in last delivered from that slot.
TEST(FollowedPlugin, TheLinesItFollowsAreTheLinesThePluginDelivered) {
    QuietSession session;
    std::array<std::string, 2> delivered;
    session.addDeliveryListener([&delivered](const host::HostModel::Delivery& delivery) {
        // Losing the pad it is locked to, the plug-in sets its own index
        // back to finding one: a set of its setting, no slot's line.
        if (delivery.kind != host::HostModel::Delivery::Kind::Executed) {
            return;
        }
        const bool slotTwo = delivery.line.rfind("echo b ", 0) == 0;
        delivered[slotTwo ? 1 : 0] = delivery.line;
    });
    run(session, kSetUp);
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        run(session, step.lines);
        const auto& followed = session.followedPlugin().lastDelivered();
        EXPECT_EQ(std::string(followed[0].data(), followed[0].size()), delivered[0]);
        EXPECT_EQ(std::string(followed[1].data(), followed[1].size()), delivered[1]);
    }
    EXPECT_FALSE(delivered[0].empty());
    EXPECT_FALSE(delivered[1].empty());
}

// A tape or script run does not follow the lines, yet what explain says (the
// values the plug-in uses, where they come from, whether it acts) stays the
// same after every step.
TEST(FollowedPlugin, ExplainSaysTheSameWhetherTheLinesAreFollowedOrNot) {
    QuietSession following(true);
    QuietSession notFollowing(false);
    run(following, kSetUp);
    run(notFollowing, kSetUp);
    const std::vector<const char*> ask = {"explain 1", "explain 2"};
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        run(following, step.lines);
        run(notFollowing, step.lines);
        const std::vector<std::string> expected = run(following, ask);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(run(notFollowing, ask), expected);
    }
    for (const auto& line : notFollowing.followedPlugin().lastDelivered()) {
        EXPECT_TRUE(line.empty());
    }
}

}  // namespace
}  // namespace host_program
