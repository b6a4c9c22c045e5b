// A template is typed by the player and run in every frame of the game, so no
// template may cost more than work in proportion to its length. This program
// links the pipeline built with texts that count the bytes they handle
// (stickweaver/templates/counted/counted_text_traits.h): each shape goes
// through the frame in which it is new and a frame in which every value moved,
// at 16 KiB and at 256 KiB.
// In proportion the long one handles 16 times the bytes; a cost that grows
// with the square (a text shifted at each insert, a search started over at
// each name) handles up to 256 times as many. Counting instead of timing, the
// check says the same in every build and on a busy machine.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "counted_text_traits.h"
#include "stickweaver/templates/command_line.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/variable_substitution.h"

namespace {

using sw::Text;

constexpr std::size_t kShort = 16 * 1024;
constexpr std::size_t kLong = 256 * 1024;
// Twice the factor of 16 of a linear cost: room for work that grows slowly
// with the number of distinct pieces, far below the 256 of a square.
constexpr double kLargestGrowth = 32.0;

using Shape = std::function<Text(std::size_t length)>;

// piece repeated to the length, between a head and a tail.
Text repeated(const Text& head, const Text& piece, std::size_t length, const Text& tail = "") {
    Text text = head;
    while (text.size() + piece.size() + tail.size() <= length) {
        text += piece;
    }
    return text + tail;
}

Text nested(std::size_t length) {
    const std::size_t depth = (length - 8) / 2;
    return "cmd " + Text(depth, '(') + "lt" + Text(depth, ')');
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
    {"implied multiplication everywhere",
     [](std::size_t n) { return repeated("cmd ", "2(lt)3(rt)(bt)4", n); }},
    {"deep nesting", nested},
    {"operators in a row", [](std::size_t n) { return repeated("cmd 1", "+-*/^", n, "1"); }},
    {"blanks around operators", [](std::size_t n) { return repeated("cmd 1", " + 2 * lt", n); }},
    {"one long number", [](std::size_t n) { return repeated("cmd 1.", "7", n, "*lt"); }},
    {"dots and digits", [](std::size_t n) { return repeated("cmd ", "1.", n, "+rt"); }},
    {"signs without numbers", [](std::size_t n) { return repeated("cmd 2*", "(-", n); }},
    {"names inside names", [](std::size_t n) { return repeated("", "rslrslrsdowlt", n); }},
    {"tildes in every word", [](std::size_t n) { return repeated("cmd", " ~lt~rt", n); }},
};

// The bytes handled from fresh buffers: the frame in which the player typed
// the template (it is looked through and cut into pieces), then one in which
// every value moved.
std::uint64_t bytesHandled(const Text& templateText) {
    sw::SubstitutionBuffers substitution;
    sw::CommandLineBuffers evaluation;
    Text line;
    const std::uint64_t before = counted_text::bytesHandled;
    for (const float lt : {0.5f, 0.75f}) {
        sw::ControllerValues.lt = lt;
        sw::ControllerValues.rslr = -lt;
        const Text& substituted = sw::substituteVariables(
            templateText, sw::substitutionValues(sw::ControllerValues), substitution);
        sw::evaluateCommandLine(substituted, line, evaluation);
    }
    return counted_text::bytesHandled - before;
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

// What the bound rests on: a byte put in at the front of a text is counted
// with the whole tail it moves.
TEST_F(LongTemplates, AnInsertCountsTheTailItMoves) {
    Text text(1000, 'x');
    text.reserve(2000);
    const std::uint64_t before = counted_text::bytesHandled;
    text.insert(text.begin(), '*');
    const std::uint64_t handled = counted_text::bytesHandled - before;
    EXPECT_GE(handled, 1000u);
    EXPECT_LT(handled, 1010u);
}

TEST_F(LongTemplates, WorkGrowsInProportionToTheLength) {
    for (const ShapeCase& shape : kShapes) {
        SCOPED_TRACE(shape.what);
        const Text shortText = shape.make(kShort);
        const Text longText = shape.make(kLong);
        ASSERT_GT(longText.size(), kLong - 64);
        const std::uint64_t shortWork = bytesHandled(shortText);
        const std::uint64_t longWork = bytesHandled(longText);
        ASSERT_GT(shortWork, shortText.size());
        const double growth = static_cast<double>(longWork) / static_cast<double>(shortWork);
        EXPECT_LT(growth, kLargestGrowth) << shortWork << " bytes handled for " << shortText.size()
                                          << ", " << longWork << " for " << longText.size();
    }
}

}  // namespace
