// The live view in a real terminal: the host runs interactively inside tmux,
// and the captured screen must equal the stored capture in terminal/. It shows
// that the view is drawn once, in place, with the console scrolling below it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "host_run.h"
#include "tmux_session.h"

namespace fs = std::filesystem;

namespace {

bool updating() {
    const char* update = std::getenv("STICKWEAVER_UPDATE_GOLDENS");
    return update != nullptr && std::string(update) == "1";
}

// The screen once it equals expected. The verdict never rests on how long
// the view took: a screen that never matches is a hang that ctest's limit
// reports, and every new screen goes to the log first so that report shows
// what differs. Only when the goldens are being written does the wait end on
// a screen that stopped changing (counted in captures) with the console up.
std::string settledCapture(const Tmux& tmux, const std::string& expected) {
    std::string previous;
    int unchanged = 0;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::string now = tmux.capture("live");
        if (!updating()) {
            if (now == expected) {
                return now;
            }
            if (now != previous) {
                std::cerr << "screen so far, not yet the golden one:\n" << now << std::endl;
            }
            previous = now;
            continue;
        }
        const bool consoleUp = now.find("stickweaver>") != std::string::npos;
        unchanged = consoleUp && now == previous ? unchanged + 1 : 0;
        previous = now;
        if (unchanged >= 5) {
            return now;
        }
    }
}

void checkOrUpdate(const std::string& actual, const fs::path& golden) {
    if (updating()) {
        fs::create_directories(golden.parent_path());
        writeFile(golden, actual);
        return;
    }
    EXPECT_EQ(readFile(golden), actual) << "capture stored in " << golden;
}

// A run folder holding the set-up the live view tests start with.
fs::path liveFolder(const std::string& name) {
    const fs::path folder = freshRunFolder(name);
    fs::copy_file(fs::path(HOST_TERMINAL_DIR) / "live_setup.txt", folder / "live_setup.txt");
    return folder;
}

class LiveViewInTerminal : public testing::Test {
protected:
    void SetUp() override {
        if (Tmux::tmuxPath().empty()) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }
};

TEST_F(LiveViewInTerminal, DrawsInPlaceWhileTheConsoleScrollsBelow) {
    const fs::path folder = liveFolder("live_view");
    const std::string command = std::string("cd '") + folder.string() + "' && '" + HOST_PROGRAM +
                                "' --no-config --module-dir '" + HOST_MODULE_DIR +
                                "' --load stickweaver --exec live_setup.txt";

    Tmux tmux;
    ASSERT_TRUE(tmux.start("live", 90, 24, command));
    const fs::path first = fs::path(HOST_TERMINAL_DIR) / "live_view.pane";
    const std::string drawn = settledCapture(tmux, readFile(first));
    checkOrUpdate(drawn, first);

    tmux.keys("live", {"echo typed below the view", "Enter"});
    tmux.keys("live", {"pad triggers 0 255 0", "Enter"});
    const fs::path second = fs::path(HOST_TERMINAL_DIR) / "live_view_after_typing.pane";
    const std::string typed = settledCapture(tmux, readFile(second));
    checkOrUpdate(typed, second);

    tmux.keys("live", {"quit", "Enter"});
    EXPECT_EQ(tmux.exitCode("live"), 0) << "the host did not leave on quit";
}

// The view on a terminal that shrinks below it steps aside and says what it
// needs, so the prompt stays usable; it comes back when the terminal grows.
// live off clears its rows away.
TEST_F(LiveViewInTerminal, StepsAsideOnAShortTerminalAndLeavesNothingBehind) {
    const fs::path folder = liveFolder("live_view_sizes");
    Tmux tmux;
    ASSERT_TRUE(tmux.start("sizes", 90, 24,
                           hostCommandIn(folder,
                                         "--no-config --load stickweaver --exec "
                                         "live_setup.txt")));
    // The header names slot 0 once the plug-in has taken and read it.
    const std::string drawn = tmux.captureHolding("sizes", "live view: slot 0");
    ASSERT_EQ(drawn.rfind("live view: slot 0", 0), 0u) << drawn;

    tmux.run({"resize-window", "-t", "sizes", "-y", "6"});
    const std::string waiting = tmux.captureHolding("sizes", "live view: waiting");
    EXPECT_NE(waiting.find("live view: waiting for a terminal of at least 15 rows"),
              std::string::npos)
        << waiting;
    tmux.keys("sizes", {"echo on a short terminal", "Enter"});
    const std::string typed = tmux.captureHolding("sizes", "\non a short terminal\n");
    EXPECT_NE(typed.find("\non a short terminal\nstickweaver>"), std::string::npos) << typed;
    EXPECT_EQ(typed.find("rsright"), std::string::npos) << typed;

    tmux.run({"resize-window", "-t", "sizes", "-y", "24"});
    const std::string back = tmux.captureHolding("sizes", "rsright");
    EXPECT_EQ(back.rfind("live view: slot 0", 0), 0u) << back;

    tmux.keys("sizes", {"live off", "Enter"});
    tmux.keys("sizes", {"echo view gone", "Enter"});
    const std::string off = tmux.captureHolding("sizes", "\nview gone\n");
    EXPECT_NE(off.find("\nview gone\n"), std::string::npos) << off;
    EXPECT_EQ(off.find("rsright"), std::string::npos) << off;
    EXPECT_EQ(off.find("live view:"), std::string::npos) << off;
    tmux.keys("sizes", {"quit", "Enter"});
    EXPECT_EQ(tmux.exitCode("sizes"), 0);
}

}  // namespace
