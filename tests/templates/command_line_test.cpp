/*
 * Pins down how a template line becomes the command that is sent: blanks beside operators go, then
 * each word between spaces is worked out as arithmetic or passed on as written. Many tests are
 * tables run through expectLines, which checks the plain function and the one with reused buffers
 * against the same text. The Pipeline fixture puts variable substitution in front and sets the
 * global controller readings for it. The last test checks which words the buffers report as
 * failed.
 */
#include "stickweaver/templates/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/variable_substitution.h"

namespace {

using sw::evaluateCommandLine;
using sw::stripOperatorSpaces;

struct LineCase {
    std::string line;
    std::string expected;
};

// Each case goes through the plain function and through buffers carried from
// case to case, as the frame path carries them from template to template.
void expectLines(const std::vector<LineCase>& cases) {
    // Kept outside the loop on purpose, as is the result with its old text: anything a call fails
    // to clear would show up in the next case.
    sw::CommandLineBuffers reused;
    std::string result = "left over from before";
    for (const LineCase& c : cases) {
        SCOPED_TRACE("line '" + c.line + "'");
        EXPECT_EQ(evaluateCommandLine(c.line), c.expected);
        evaluateCommandLine(std::string_view(c.line), result, reused);
        EXPECT_EQ(result, c.expected);
    }
}

// One blank goes on each side of an operator, judged by the input and not by what is left: '2  +
// 3' keeps a blank on both sides. Tabs stay, and '~' does not count as an operator, so 'x ~ y' is
// unchanged.
TEST(StripOperatorSpaces, DropsOnlyBlanksThatTouchAnOperatorInTheInput) {
    const LineCase cases[] = {
        {"2  +  3", "2 + 3"},
        {" +1", "+1"},
        {"1+ ", "1+"},
        {"a ( b", "a(b"},
        {"a ) b", "a)b"},
        {"x ~ y", "x ~ y"},
        {"a\t+ b", "a\t+b"},
        {"cmd -5", "cmd-5"},
        {"a * b / c ^ d", "a*b/c^d"},
        {"cmd a  b", "cmd a  b"},
        {"- -", "--"},
        {" ", " "},
        {"", ""},
        {"\xC3 + \xC3", "\xC3+\xC3"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE("line '" + c.line + "'");
        EXPECT_EQ(stripOperatorSpaces(c.line), c.expected);
    }
}

// An operand standing right before another is dropped, not multiplied: 2(3+4) gives 7, and 1e5*2
// is worked out as 5 * 2 = 10, since there is no exponent notation.
TEST(EvaluateCommandLine, ArithmeticWordsBecomeSixDecimalFloats) {
    expectLines({
        {"cmd 1 + 0.2500 * 0.5", "cmd 1.125000"},
        {" ( 1 + 2 ) * 3", "9.000000"},
        {"cmd 10/3", "cmd 3.333333"},
        {"cmd 0.1+0.2", "cmd 0.300000"},
        {"cmd 2(3+4)", "cmd 7.000000"},
        {"cmd 1e5*2", "cmd 10.000000"},
        {"a 1+1 b 2*2 c", "a 2.000000 b 4.000000 c"},
        // A blank before '(' touches an operator: the name joins the word.
        {"cmd (5)", "5.000000"},
    });
}

// A '-' takes the blank before it away and would join the number to the command name, so negative
// values use '~', which leaves blanks alone: 'cmd 3 ~2' stays three words. The sign survives on
// zero, giving -0.000000.
TEST(EvaluateCommandLine, TildeIsTheMinusSignOfTemplates) {
    expectLines({
        {"cmd ~0.5000*2", "cmd -1.000000"},
        {"cmd ~0.5000", "cmd -0.500000"},
        {"cmd ~1.5000", "cmd -1.500000"},
        {"cmd 3 ~2", "cmd 3 -2.000000"},
        {"cmd 2 * ~0.2500 - 1", "cmd -1.500000"},
        {"cmd ~0", "cmd -0.000000"},
        {"cmd ~0.5000*~0.5000", "cmd 0.250000"},
        {"cmd 2*~0.5000", "cmd -1.000000"},
        {"cmd ~", "cmd -"},
        {"x ~ y", "x - y"},
        {"cmd ~(2)", "cmd -(2)"},
    });
}

// A number without an operator keeps its digits, so 0.2500 does not become 0.250000. Only spaces
// part words: a tab ties 'cmd' to '2+3', and the whole word turns into 5.000000. Runs of spaces
// shrink to one, and those at the ends vanish.
TEST(EvaluateCommandLine, OtherWordsPassThroughAsWritten) {
    expectLines({
        {"cmd 0.2500", "cmd 0.2500"},
        {"cmd 5", "cmd 5"},
        {"  cmd   a  b ", "cmd a b"},
        {"cmd a\tb", "cmd a\tb"},
        {"cmd\t2+3", "5.000000"},
        {"cmd \xC3\xA9 \xFF", "cmd \xC3\xA9 \xFF"},
        {"sens 0.5000x", "sens 0.5000x"},
        {"", ""},
        {"    ", ""},
    });
}

TEST(EvaluateCommandLine, FailingWordsComeOutAsWrittenWithTildeAsMinus) {
    // 400 digits are beyond the range of a double, so the word fails as a number that cannot be
    // read. Compare 10^400 in the next test, which is computed from small numbers and gives inf.
    const std::string nines(400, '9');
    expectLines({
        {"cmd 1/0", "cmd 1/0"},
        {"cmd ~1/0", "cmd -1/0"},
        {"cmd 2*(3+4", "cmd 2*(3+4"},
        {"cmd " + nines + "*1", "cmd " + nines + "*1"},
        {"cmd -5", "cmd-5"},
        {"cmd 5-", "cmd 5-"},
        {"cmd x(3+4 y", "cmd x(3+4 y"},
        {"cmd 2) next", "cmd 2)next"},
        {"cmd a()b 1+1", "cmd a()b 2.000000"},
        {"cmd \xE9+1", "cmd \xE9+1"},
        {"cmd 2*\xE9"
         "3",
         "cmd 6.000000"},
        {"1/0 2/0 3/1", "1/0 2/0 3.000000"},
    });
}

// The value is rounded to a float before printing, and no rendering is cut.
TEST(EvaluateCommandLine, RenderingsShowTheFloatStepAndAreNeverCut) {
    // 16777217 is 2^24 + 1, which a float cannot hold, so it prints as 16777216. 1/128 is
    // 0.0078125, a tie at six decimals that goes to the even digit, 0.007812, while 3/128 goes up
    // to 0.023438. 2^128 still fits a double but not a float, hence inf.
    expectLines({
        {"cmd 1234.5678*1", "cmd 1234.567749"},
        {"cmd 16777217*1", "cmd 16777216.000000"},
        {"cmd 2^127", "cmd 170141183460469231731687303715884105728.000000"},
        {"cmd 1/128", "cmd 0.007812"},
        {"cmd 3/128", "cmd 0.023438"},
        {"cmd 10^400", "cmd inf"},
        {"cmd 0-10^400", "cmd -inf"},
        {"cmd 2^128", "cmd inf"},
        {"cmd 1/10^400", "cmd 0.000000"},
        {"cmd ~1/10^400", "cmd -0.000000"},
        // Largest float, and the doubles around half a float step above it.
        {"cmd 340282346638528859811704183484516925440*1",
         "cmd 340282346638528859811704183484516925440.000000"},
        {"cmd 340282356779733623858607532500980858880*1",
         "cmd 340282346638528859811704183484516925440.000000"},
        {"cmd 340282356779733661637539395458142568448*1", "cmd inf"},
        {"cmd 0-340282356779733661637539395458142568448", "cmd -inf"},
        // Below the float range: subnormal floats, then zero.
        {"cmd 2^-149", "cmd 0.000000"},
        {"cmd 2^-151*1", "cmd 0.000000"},
    });
}

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
// inf - inf yields the processor's default NaN on x86.
TEST(EvaluateCommandLine, DefaultNaNOfX86PrintsAsNanInd) {
    // The default NaN of x86 has its sign bit set, which is where the minus comes from; other
    // processors may differ, so the test is built for x86 only.
    expectLines({
        {"cmd 10^400-10^400", "cmd -nan(ind)"},
        {"cmd 0*10^400", "cmd -nan(ind)"},
        // A negative base with a fractional exponent, raised again: pow of the
        // C library would give "nan" for the odd exponent on one platform only.
        {"cmd (~0.5000)^0.5^3", "-nan(ind)"},
        {"cmd ~0.5000^0.5^3", "cmd -nan(ind)"},
        {"cmd (~0.5000)^0.5^~1", "-nan(ind)"},
    });
}
#endif

TEST(EvaluateCommandLine, DeeplyNestedWordIsEvaluatedWithoutRecursion) {
    // The brackets hold -1 * 2 = -2, and the leading 2* makes -4. A parser that called itself for
    // each bracket would need 100,000 nested calls and could run out of stack.
    const std::string word = std::string(100'000, '(') + "~1*2" + std::string(100'000, ')');
    EXPECT_EQ(evaluateCommandLine("cmd 2*" + word), "cmd -4.000000");
}

// Substitution and evaluation together, as the dispatch calls them.
class Pipeline : public ::testing::Test {
protected:
    void SetUp() override {
        // The readings are a global that other tests in the program share, so they are saved here
        // and put back in TearDown, which runs even after a failed assertion.
        saved_ = sw::ControllerValues;
        sw::ControllerValues = sw::ControllerReadings{};
    }
    void TearDown() override { sw::ControllerValues = saved_; }

private:
    sw::ControllerReadings saved_;
};

TEST_F(Pipeline, TemplatesBecomeCommandLines) {
    // 128/255 is 0.50196, but substitution writes it with four decimals as 0.5020, so lt*2 comes
    // out as 1.004000 and not 1.003922.
    sw::ControllerValues.lt = 128.0f / 255.0f;
    sw::ControllerValues.lslr = -0.5f;
    sw::ControllerValues.rt = 1.0f;
    // Names are replaced inside words and in either case: 'ltx' becomes '0.5020x' and RT works
    // like rt. A negative reading arrives with '~', so 'rt - lslr' is 1 + 0.5, and '2lslr' becomes
    // 2 times -0.5.
    const LineCase cases[] = {
        {"boost_power lt*2", "boost_power 1.004000"},
        {"steer lslr*2", "steer -1.000000"},
        {"steer lslr", "steer -0.500000"},
        {"sens ltx", "sens 0.5020x"},
        {"lt x", "0.5020 x"},
        {"cmd 2lslr", "cmd -1.000000"},
        {"cmd x(rt)(lt)", "cmd 0.502000"},
        {"cmd rt - lslr", "cmd 1.500000"},
        {"cmd rt -lslr", "cmd 1.500000"},
        {"Cmd RT+LT", "Cmd 1.502000"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE("template '" + c.line + "'");
        EXPECT_EQ(evaluateCommandLine(sw::substituteVariables(c.line)), c.expected);
    }
}

}  // namespace

namespace {

// The places the playground marks: each word that was sent as written because
// its arithmetic failed, in bytes of the result, and no other word.
TEST(EvaluateCommandLine, SaysWhereTheWordsWhoseArithmeticFailedStand) {
    struct SpanCase {
        std::string line;
        std::string expected;
        std::vector<std::string> failed;
    };
    // In 'cmd (1 x 2)' the bracket joins the name but the spaces still part the words, so 'cmd(1'
    // and '2)' fail separately while the plain 'x' between them is not reported.
    const SpanCase cases[] = {
        {"cmd 1/0", "cmd 1/0", {"1/0"}},
        {"cmd (1 x 2)", "cmd(1 x 2)", {"cmd(1", "2)"}},
        {"a ~1/0 b 1+1 c (", "a -1/0 b 2.000000 c(", {"-1/0", "c("}},
        {"cmd 1+2 plain", "cmd 3.000000 plain", {}},
        {"x 1/0", "x 1/0", {"1/0"}},
        {"", "", {}},
    };
    // Carried through the cases so that stale entries would show: the empty line comes right after
    // a case with one failed word and must leave none.
    sw::CommandLineBuffers reused;
    std::string result;
    for (const SpanCase& c : cases) {
        SCOPED_TRACE("line '" + c.line + "'");
        evaluateCommandLine(std::string_view(c.line), result, reused);
        ASSERT_EQ(result, c.expected);
        std::vector<std::string> failed;
        for (const auto& span : reused.failedWords) {
            // The spans count in the result, not in the line, so '~1/0' is found as '-1/0' and
            // after any earlier word has changed length.
            failed.push_back(result.substr(span.start, span.length));
        }
        EXPECT_EQ(failed, c.failed);
    }
}

}  // namespace
