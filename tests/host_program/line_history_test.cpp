/*
 * Checks which lines the history keeps: neither empty lines nor a repeat of the newest, and no
 * more than kHistoryLength.
 */
#include "terminal/line_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host_program {
namespace {

TEST(LineHistory, LeavesOutEmptyLinesAndRepeatsOfTheNewest) {
    LineHistory history;
    for (const char* line : {"echo a", "", "echo a", "echo b", "echo a", "echo a"}) {
        history.add(line);
    }
    EXPECT_EQ(history.lines(), (std::vector<std::string>{"echo a", "echo b", "echo a"}));
}

TEST(LineHistory, KeepsTheNewestLinesOnly) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < kHistoryLength + 5; ++i) {
        lines.push_back("echo " + std::to_string(i));
    }
    LineHistory history;
    history.replace(lines);
    history.add("echo last");
    ASSERT_EQ(history.lines().size(), kHistoryLength);
    // Numbers 0 to kHistoryLength + 4 and then "echo last" make six lines too many, so "echo 0" to
    // "echo 5" are gone.
    EXPECT_EQ(history.lines().front(), "echo 6");
    EXPECT_EQ(history.lines()[kHistoryLength - 2], "echo " + std::to_string(kHistoryLength + 4));
    EXPECT_EQ(history.lines().back(), "echo last");

    // replace discards the old lines and leaves out repeats as add does.
    history.replace({"echo x", "echo x"});
    EXPECT_EQ(history.lines(), std::vector<std::string>{"echo x"});
}

}  // namespace
}  // namespace host_program
