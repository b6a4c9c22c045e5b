// A template is typed by the player and run in every frame of the game, so no
// template may cost more than time in proportion to its length. Each shape is
// timed at 16 KiB and at 256 KiB: in proportion, the long one takes about 16
// times as long; a cost that grows with the square would take 256. Lengths
// past any real template make a square term show even where each step of it
// is a fast memory move.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "stickweaver/templates/command_line.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/variable_substitution.h"

namespace {

constexpr std::size_t kShort = 16 * 1024;
constexpr std::size_t kLong = 256 * 1024;
// Four times the factor of 16 of a linear cost, a quarter of the 256 of a
// quadratic one: room for a machine busy with other work.
constexpr double kLargestGrowth = 64.0;

using Shape = std::function<std::string(std::size_t length)>;

// piece repeated to the length, between a head and a tail.
std::string repeated(const std::string& head, const std::string& piece, std::size_t length,
                     const std::string& tail = "") {
    std::string text = head;
    while (text.size() + piece.size() + tail.size() <= length) {
        text += piece;
    }
    return text + tail;
}

std::string nested(std::size_t length) {
    const std::size_t depth = (length - 8) / 2;
    return "cmd " + std::string(depth, '(') + "lt" + std::string(depth, ')');
}

struct ShapeCase {
    const char* what;
    Shape make;
};

const ShapeCase kShapes[] = {
    {"every variable many times",
     [](std::size_t n) {
         return repeated("cmd ",
                         "lt*rt+bt-lsup*lsdown+lsleft-lsright*rsup+rsdown-rsleft*rsright+lsud-"
                         "rsud*lslr+rslr+",
                         n, "1");
     }},
    {"variables in separate words",
     [](std::size_t n) { return repeated("cmd", " LT ~rt 2(bt) (lsud)rslr", n); }},
    {"deep nesting", nested},
    {"operators in a row", [](std::size_t n) { return repeated("cmd 1", "+-*/^", n, "1"); }},
    {"blanks around operators", [](std::size_t n) { return repeated("cmd 1", " + 2 * lt", n); }},
    {"one long number", [](std::size_t n) { return repeated("cmd 1.", "7", n, "*lt"); }},
    {"dots and digits", [](std::size_t n) { return repeated("cmd ", "1.", n, "+rt"); }},
    {"signs without numbers", [](std::size_t n) { return repeated("cmd 2*", "(-", n); }},
    {"names inside names", [](std::size_t n) { return repeated("", "rslrslrsdowlt", n); }},
};

// The best of several runs: the work is the same each time, and the other
// runs can only have been slowed by something else. Each run is the frame in
// which the player typed the template (it is looked through and cut into
// pieces) followed by one in which every value moved.
double bestSeconds(const std::string& templateText) {
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        sw::SubstitutionBuffers substitution;
        sw::CommandLineBuffers evaluation;
        std::string line;
        const auto start = std::chrono::steady_clock::now();
        for (const float lt : {0.5f, 0.75f}) {
            sw::ControllerValues.lt = lt;
            sw::ControllerValues.rslr = -lt;
            const std::string& substituted = sw::substituteVariables(templateText, substitution);
            sw::evaluateCommandLine(substituted, line, evaluation);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

class LongTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = sw::ControllerValues;
        sw::ControllerValues.lt = 0.5f;
        sw::ControllerValues.rt = 0.25f;
        sw::ControllerValues.bt = -0.25f;
        sw::ControllerValues.rslr = -0.75f;
    }
    void TearDown() override { sw::ControllerValues = saved_; }

private:
    sw::ControllerReadings saved_;
};

TEST_F(LongTemplates, CostGrowsInProportionToTheLength) {
    for (const ShapeCase& shape : kShapes) {
        SCOPED_TRACE(shape.what);
        const std::string shortText = shape.make(kShort);
        const std::string longText = shape.make(kLong);
        ASSERT_GT(longText.size(), kLong - 64);
        const double growth = bestSeconds(longText) / bestSeconds(shortText);
        EXPECT_LT(growth, kLargestGrowth);
    }
}

}  // namespace
