// A template author reloads the module after every build, for hours: what
// the host holds must not grow with the number of reloads. The counts are
// taken after a warm-up (buffers reach their size, the C library its lists)
// and again a few hundred reload cycles later.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "allocation_counter.h"
#include "host_session.h"
#include "quiet_session.h"

namespace host_program {
namespace {

constexpr int kWarmUpFrames = 1000;
constexpr int kWarmUpCycles = 30;
constexpr int kCycles = 300;
#if defined(_WIN32)
constexpr bool kVirtualPads = false;
#else
constexpr bool kVirtualPads = true;
#endif

struct Held {
    std::int64_t allocations;
    std::optional<std::size_t> heapBytes;
};

Held heldNow() {
    return {allocation_counter::live(), allocation_counter::heapBytesInUse()};
}

// What a player does between two builds: moves the pad, runs a frame,
// reloads (or, to warm up, only echoes).
void runCycles(Console& console, int count, bool reload) {
    for (int cycle = 0; cycle < count; ++cycle) {
        // The system's XInput on Windows has no virtual pads.
        ASSERT_TRUE(!kVirtualPads ||
                    console.run("pad triggers 0 " + std::to_string(cycle % 256) + " 0"));
        ASSERT_TRUE(console.run("frames 1"));
        ASSERT_TRUE(console.run(reload ? "reload stickweaver" : "echo"));
    }
}

TEST(ReloadMemory, NothingStaysAllocatedPerReload) {
    QuietSession session;
    Console& console = session.console();
    ASSERT_TRUE(console.run("game freeplay"));
    ASSERT_TRUE(console.run("cvar boost_power 0"));
    ASSERT_TRUE(console.run("load stickweaver"));
    ASSERT_TRUE(console.run("aCommand1 \"boost_power 1+lt\""));
    ASSERT_TRUE(!kVirtualPads || console.run("pad plug 0"));
    // The controller layer keeps the pad's unread events up to a limit
    // before it drops them, and SDL keeps what they took for the next ones:
    // frames enough to reach that, then reloads.
    runCycles(console, kWarmUpFrames, false);
    runCycles(console, kWarmUpCycles, true);

    // Two windows of reloads, one after the other: what is kept per reload
    // shows in both, while a table the C library or SDL grows once in a while
    // (its loader's, or its device scan's, at a moment the load of the machine
    // decides) shows in one at most.
    const Held before = heldNow();
    runCycles(console, kCycles, true);
    const Held middle = heldNow();
    runCycles(console, kCycles, true);
    const Held after = heldNow();

    EXPECT_EQ(middle.allocations, before.allocations)
        << "operator new allocations not freed after " << kCycles << " reloads";
    EXPECT_EQ(after.allocations, middle.allocations)
        << "operator new allocations not freed after " << kCycles << " more reloads";
    if (before.heapBytes && middle.heapBytes && after.heapBytes) {
        // Anything kept per reload is 16 bytes or more, the smallest block
        // the heap hands out.
        const std::size_t limit = 8 * kCycles;
        const std::size_t first =
            *middle.heapBytes - std::min(*middle.heapBytes, *before.heapBytes);
        const std::size_t second = *after.heapBytes - std::min(*after.heapBytes, *middle.heapBytes);
        EXPECT_LT(std::min(first, second), limit)
            << "heap bytes in use: " << *before.heapBytes << " before, " << *middle.heapBytes
            << " after " << kCycles << " reloads, " << *after.heapBytes << " after " << kCycles
            << " more";
    }
    EXPECT_EQ(session.host().findVariable("aCommand1")->value(), "boost_power 1+lt");
}

}  // namespace
}  // namespace host_program
