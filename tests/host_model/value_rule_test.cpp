// The host's rule for a number set into a variable: what it stores, and the
// words the trace and explain say about it.
#include "host/value_rule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "host/console_variable.h"

namespace host {
namespace {

// One number with the variable it is set into, and the results expected. Both texts are empty when
// the number is stored as it was given.
struct RuleCase {
    const char* what;
    double number;
    VariableKind kind;
    VariableLimits limits;
    std::string stored;  // the variable's text afterwards; "" when refused
    std::string done;    // what the trace says
    std::string ahead;   // what explain says beforehand
};

// The fields are a flag and a value for the minimum, then the same for the maximum. Left at their
// defaults they limit nothing, so 1e8 passes unchanged.
constexpr VariableLimits kNone{};
constexpr VariableLimits kIndex{true, -1.0f, true, 3.0f};
constexpr VariableLimits kSwitch{true, 0.0f, true, 1.0f};
// Only a minimum: the last 0 is not a limit, because the flag before it is false.
constexpr VariableLimits kFraction{true, 2.2f, false, 0.0f};

TEST(ValueRule, SaysWhatTheHostMakesOfANumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The cases fix which reason wins when several apply. 10.502 into an integer variable with a
    // maximum of 3 is clamped, and its fraction is not mentioned. 2.5 with a minimum of 2.2 would
    // lose its fraction and become 2, which is below the limit, so the result is 3, the smallest
    // whole number allowed, and counts as clamped. 3e9 without limits ends at the largest int and
    // counts as converted. A switch given 3 with a maximum of 1 is clamped as well, not converted.
    const RuleCase cases[] = {
        {"a float as given", 1.004, VariableKind::Float, kNone, "1.004", "", ""},
        // Written as the playground writes it: fmt's shortest text, fixed up to 1e16.
        {"a large float", 1e8, VariableKind::Float, kNone, "100000000", "", ""},
        {"NaN", -nan, VariableKind::Float, kNone, "", "refused, not a finite number",
         "the host will refuse it, not a finite number"},
        {"an infinity", -infinity, VariableKind::Int, kIndex, "", "refused, not a finite number",
         "the host will refuse it, not a finite number"},
        {"past the maximum", 10.502, VariableKind::Int, kIndex, "3", "clamped to 3, its maximum",
         "the host will clamp it to 3, its maximum"},
        {"below the minimum", -7.0, VariableKind::Int, kIndex, "-1", "clamped to -1, its minimum",
         "the host will clamp it to -1, its minimum"},
        {"a float past a limit", 3.5, VariableKind::Float, kIndex, "3", "clamped to 3, its maximum",
         "the host will clamp it to 3, its maximum"},
        {"a text variable past a limit", -2.0, VariableKind::Text, kSwitch, "0",
         "clamped to 0, its minimum", "the host will clamp it to 0, its minimum"},
        {"a fraction", 1.5, VariableKind::Int, kIndex, "1",
         "converted to 1, an integer variable drops the fraction",
         "the host will convert it to 1, an integer variable drops the fraction"},
        {"a negative fraction", -0.75, VariableKind::Int, kNone, "0",
         "converted to 0, an integer variable drops the fraction",
         "the host will convert it to 0, an integer variable drops the fraction"},
        {"a fraction below a fractional limit", 2.5, VariableKind::Int, kFraction, "3",
         "clamped to 3, its minimum", "the host will clamp it to 3, its minimum"},
        {"past the range of int", 3e9, VariableKind::Int, kNone, "2147483647",
         "converted to 2147483647, the end of an integer variable's range",
         "the host will convert it to 2147483647, the end of an integer variable's range"},
        {"a whole number", 2.0, VariableKind::Int, kIndex, "2", "", ""},
        {"a switch given a fraction", 0.502, VariableKind::Bool, kNone, "1",
         "converted to 1, a switch is 1 for any number but 0",
         "the host will convert it to 1, a switch is 1 for any number but 0"},
        {"a switch past its limit", 3.0, VariableKind::Bool, kSwitch, "1",
         "clamped to 1, its maximum", "the host will clamp it to 1, its maximum"},
        {"a switch given 0", 0.0, VariableKind::Bool, kSwitch, "0", "", ""},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ValueOutcome outcome = numberOutcome(c.number, c.kind, c.limits);
        // An empty text marks a refused number. Nothing is stored then, so the verdict is checked
        // and no text is asked for.
        if (!c.stored.empty()) {
            EXPECT_EQ(storedText(outcome, c.kind), c.stored);
        } else {
            EXPECT_EQ(outcome.verdict, ValueVerdict::Refused);
        }
        // The wording functions take the stored text as an argument and put it into the sentence,
        // as in "clamped to 3, its maximum". For a refused number the empty text is passed and
        // does not appear.
        EXPECT_EQ(verdictDone(outcome, c.stored), c.done);
        EXPECT_EQ(verdictAhead(outcome, c.stored), c.ahead);
    }
}

// The console's variables follow the rule: what a direct set stores, and
// what it reports, are the rule's.
TEST(ValueRule, AVariableStoresWhatTheRuleSays) {
    ConsoleVariable index("index", "-1", "", kIndex, true, true);
    // The constructor takes no kind, so it is set before the first number arrives; the rule's
    // result depends on it.
    index.setKind(VariableKind::Int);
    const SetResult clamped = index.setFloat(10.502f);
    EXPECT_EQ(index.value(), "3");
    EXPECT_EQ(clamped.outcome.verdict, ValueVerdict::Clamped);
    // The variable already holds 3 and does not change, yet the verdict is still clamped: it
    // judges the number that was asked for, not whether the value moved.
    EXPECT_EQ(index.setInt(7).verdict, ValueVerdict::Clamped);
    EXPECT_EQ(index.value(), "3");

    ConsoleVariable power("power", "0", "", kNone, true, true);
    power.setKind(VariableKind::Float);
    const SetResult refused = power.setFloat(std::nanf(""));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.outcome.verdict, ValueVerdict::Refused);
    // A refused set leaves the earlier text in place.
    EXPECT_EQ(power.value(), "0");
    // A refusal has no lasting effect, so the next finite number is taken. 1.004 has no exact
    // float, but the stored text is the short form again.
    EXPECT_EQ(power.setFloat(1.004f).outcome.verdict, ValueVerdict::Taken);
    EXPECT_EQ(power.value(), "1.004");
}

}  // namespace
}  // namespace host
