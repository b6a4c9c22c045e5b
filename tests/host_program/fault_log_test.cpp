/*
 * Plays frames of fault reports into a FaultLog and compares the error lines that reach the
 * console output. Each case passes its reports in order, ends every frame with endFrame and calls
 * flush once after the last. A capturing writer collects the lines, and they are compared only
 * after the flush, so the test fixes their text and order but not which call wrote them.
 */
#include "plugins/fault_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host_program {
namespace {

// The plug-in and the place together identify a fault; the message is only what gets printed.
struct Report {
    std::string plugin;
    std::string where;
    std::string message;
};

struct FaultCase {
    const char* what;
    std::vector<std::vector<Report>> frames;  // the reports of each frame
    std::vector<std::string> lines;
};

// A fault is reported once and counted while it comes back frame after
// frame, whatever its message; a frame without it closes the count.
TEST(FaultLog, CountsRepeatsOfACallbackWhateverTheirMessage) {
    const Report frameA{"a", "frame callback", "same"};
    // In the first case the fault comes in three frames: the first is printed in full and the
    // other two are counted, giving "2 more times". A fault that came only once gets no closing
    // line, as the last case shows.
    const FaultCase cases[] = {
        {"the same message each frame",
         {{frameA}, {frameA}, {frameA}, {}},
         {"error: plug-in 'a' failed in frame callback: same (the host goes on)",
          "error: plug-in 'a' failed in frame callback 2 more times, the last: same"}},
        {"a message that changes each frame",
         {{{"a", "frame callback", "frame 1"}},
          {{"a", "frame callback", "frame 2"}},
          {{"a", "frame callback", "frame 3"}},
          {}},
         {"error: plug-in 'a' failed in frame callback: frame 1 (the host goes on)",
          "error: plug-in 'a' failed in frame callback 2 more times, the last: frame 3"}},
        {"two plug-ins throwing in turn each keep their own count",
         {{frameA, {"b", "frame callback", "x"}}, {frameA, {"b", "frame callback", "y"}}, {}},
         {"error: plug-in 'a' failed in frame callback: same (the host goes on)",
          "error: plug-in 'b' failed in frame callback: x (the host goes on)",
          "error: plug-in 'a' failed in frame callback 1 more time, the last: same",
          "error: plug-in 'b' failed in frame callback 1 more time, the last: y"}},
        {"another callback of the same plug-in is another fault",
         {{frameA, {"a", "hook \"E\"", "same"}}, {}},
         {"error: plug-in 'a' failed in frame callback: same (the host goes on)",
          "error: plug-in 'a' failed in hook \"E\": same (the host goes on)"}},
        {"a frame without the fault starts it afresh",
         {{frameA}, {}, {frameA}, {}},
         {"error: plug-in 'a' failed in frame callback: same (the host goes on)",
          "error: plug-in 'a' failed in frame callback: same (the host goes on)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleOutput output;
        std::vector<std::string> lines;
        // Every line must arrive marked as an error. The view is copied into a string because the
        // text behind it need not outlive the call.
        output.setWriter([&lines](std::string_view line, bool isError) {
            EXPECT_TRUE(isError);
            lines.emplace_back(line);
        });
        FaultLog faults(output);
        for (const auto& frame : c.frames) {
            for (const auto& report : frame) {
                faults.report(report.plugin, report.where, report.message);
            }
            // This also runs for a frame with no reports, since such a frame is what ends a count.
            faults.endFrame();
        }
        faults.flush();
        EXPECT_EQ(lines, c.lines);
    }
}

}  // namespace
}  // namespace host_program
