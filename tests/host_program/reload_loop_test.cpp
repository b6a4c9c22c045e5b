// Loads and unloads the real module (and a plug-in that throws) a thousand
// times with frames and events in between. Under the sanitize preset this is
// the check that the lifecycle neither touches freed memory nor leaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_session.h"

namespace host_program {
namespace {

constexpr int kCycles = 1000;

TEST(ReloadLoop, AThousandCyclesKeepTheTemplatesAndDeliverEachTime) {
    SessionSettings settings;
    settings.moduleFolder = HOST_MODULE_DIR;
    HostSession session(settings);
    std::vector<std::string> errors;
    std::size_t faults = 0;
    session.output().setWriter([&](std::string_view line, bool isError) {
        if (line.rfind("error: plug-in 'thrower' failed in frame callback", 0) == 0) {
            ++faults;
        } else if (isError) {
            errors.emplace_back(line);
        }
    });
    std::size_t directSets = 0;
    session.addDeliveryListener([&](const host::HostModel::Delivery& delivery) {
        if (delivery.kind == host::HostModel::Delivery::Kind::DirectSet &&
            delivery.variable == "boost_power") {
            ++directSets;
        }
    });
    Console& console = session.console();
    ASSERT_TRUE(console.run("cvar boost_power 0"));
    ASSERT_TRUE(console.run("game freeplay"));
    ASSERT_TRUE(console.run("load stickweaver"));
    ASSERT_TRUE(console.run("aCommand1 \"boost_power 1+lt\""));
    ASSERT_TRUE(console.run("load hosttest_thrower"));

    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(console.run(cycle % 2 == 0 ? "thrower_frame 1" : "thrower_frame 0"));
        ASSERT_TRUE(console.run("frames 2"));
        ASSERT_TRUE(console.run("playback begin"));
        ASSERT_TRUE(console.run("playback end"));
        ASSERT_TRUE(console.run("reload stickweaver"));
        ASSERT_TRUE(console.run(cycle % 3 == 0 ? "unload thrower; load hosttest_thrower"
                                               : "reload thrower"));
    }
    ASSERT_TRUE(console.run("frames 1"));

    EXPECT_TRUE(errors.empty()) << errors.front();
    // Every fresh load has delivered its first line exactly once: the line
    // never changes, so only the empty lastCommands of a new object let it through.
    EXPECT_EQ(directSets, static_cast<std::size_t>(kCycles) + 1);
    EXPECT_EQ(session.host().findVariable("aCommand1")->value(), "boost_power 1+lt");
    EXPECT_EQ(session.host().findVariable("boost_power")->value(), "1");
    EXPECT_GE(faults, static_cast<std::size_t>(kCycles) / 2);
}

}  // namespace
}  // namespace host_program
