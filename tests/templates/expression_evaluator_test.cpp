/*
 * Checks the expression evaluator with tables whose rows pair an input with the exact result or
 * failure expected. Whole texts go through evaluateExpression, while applyOperator and
 * operatorPrecedence are also called directly. Thrown exceptions become Failure values through
 * failureOf, so type and message are compared together. Results that are NaN are compared as
 * hexadecimal text from bitsOf or only tested with isnan, because a NaN never equals itself.
 */
#include "stickweaver/templates/expression_evaluator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "failure_capture.h"

namespace {

using sw::applyOperator;
using sw::evaluateExpression;
using sw::operatorPrecedence;

struct ValueCase {
    std::string text;
    double expected;
};

// Compares without tolerance, so the "0.1+0.2" row expects the double sum, slightly above 0.3. A
// NaN cannot be a row here, since it would fail the equality even when correct.
void expectValues(const std::vector<ValueCase>& cases) {
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        const double actual = evaluateExpression(c.text);
        EXPECT_EQ(actual, c.expected);
        // 0.0 == -0.0 holds, so without this check the "-0" row would also accept a positive zero.
        EXPECT_EQ(std::signbit(actual), std::signbit(c.expected));
    }
}

// Operators of one precedence group from the left, '^' included: "2^3^2" is (2^3)^2 = 64, not 2^9
// = 512. In "2*3-4/2^2" the power comes first, then 6 - 4/4 = 5.
TEST(EvaluateExpression, PrecedenceParenthesesAndLeftGrouping) {
    expectValues({
        {"2*(3+4)", 14.0},
        {"(1+2)*(3+4)", 21.0},
        {"((2))", 2.0},
        {"2+3*4", 14.0},
        {"2*3-4/2^2", 5.0},
        {"1+2*3^2-4/8", 18.5},
        {"3-2-1", 0.0},
        {"6/2/3", 1.0},
        {"8-3+2", 7.0},
        {"2^3^2", 64.0},
        {"10/4", 2.5},
        {"1/3*3", 1.0},
        {"0.1+0.2", 0.1 + 0.2},
        {"7", 7.0},
        {"2^-1", 0.5},
    });
}

// A sign belongs to its number and so binds tighter than '^': "-2^2" is (-2)^2 = 4. In "3--5" the
// first minus follows a digit and subtracts, the second follows an operator and is a sign, giving
// 3 - (-5) = 8. In "3 -5" a blank stands directly before the minus, so it subtracts.
TEST(EvaluateExpression, MinusIsASignOnlyAtTheStartOrAfterAnOperatorOrParenthesis) {
    expectValues({
        {"-2^2", 4.0},
        {"-3^2", 9.0},
        {"2*-3", -6.0},
        {"3--5", 8.0},
        {"(-5)", -5.0},
        {"4-(-2)", 6.0},
        {"-0", -0.0},
        {"-.5", -0.5},
        {"3 -5", -2.0},
        {"3-5", -2.0},
    });
}

TEST(EvaluateExpression, NumberTextsAndIgnoredBytes) {
    // Skipped bytes still end a number, and two values side by side are not multiplied; the later
    // one is used. "1e5*2" gives 5*2 = 10, "2(3+4)" gives 7 and "(3+4)2" gives 2. A second point
    // ends the useful part of a number: "1.5.2*2" is 1.5*2 = 3. The literal with "\x80" is split
    // into pieces because a hexadecimal escape would otherwise take the following digit as its
    // own.
    expectValues({
        {".5+.5", 1.0},
        {"5.", 5.0},
        {"1.5.2*2", 3.0},
        {"x2*3y", 6.0},
        {"~5*2", 10.0},
        {"1e5*2", 10.0},
        {"2(3+4)", 7.0},
        {"(3+4)2", 2.0},
        {"2\t+\t3", 5.0},
        {"1,5+1", 6.0},
        {"\x80"
         "2\xFF*\xC3"
         "3",
         6.0},
        {"0." + std::string(399, '0') + "*1", 0.0},
        {"0." + std::string(323, '0') + "49406564584124654*1",
         std::numeric_limits<double>::denorm_min()},
    });
}

// An operator that overflows gives infinity, while a literal too large for a double raises
// std::out_of_range in the next test. 10^400 therefore serves as the infinity in these texts.
TEST(EvaluateExpression, InfinityAndNaNPropagateWithoutFailure) {
    const double inf = std::numeric_limits<double>::infinity();
    expectValues({
        {"10^400", inf},
        {"0-10^400", -inf},
        {"2^127", std::ldexp(1.0, 127)},
        {"2^1024", inf},
        {"1/10^400", 0.0},
    });
    EXPECT_TRUE(std::isnan(evaluateExpression("10^400-10^400")));
    EXPECT_TRUE(std::isnan(evaluateExpression("(0-8)^0.5")));
    // The divisor is inf - inf, a NaN, which does not equal zero and so must not raise "Division
    // by zero".
    EXPECT_TRUE(std::isnan(evaluateExpression("1/(10^400-10^400)")));
}

// A minus in sign position needs a number right after it, so "-(2)" and "--5" fail as numbers.
// "1/-0" is a division by zero because -0.0 equals 0.0. With an unclosed '(' the message depends
// on the values left: "2*(3+4" still has 2 and 7 and reports "Invalid operator", while "(3+4" in
// the next test has only 7 and reports missing operands.
TEST(EvaluateExpression, RaisesTheFourFailuresWithTheirTexts) {
    const Failure invalid{"std::invalid_argument", "invalid stod argument"};
    const Failure outOfRange{"std::out_of_range", "stod argument out of range"};
    const Failure division{"std::runtime_error", "Division by zero"};
    const Failure invalidOperator{"std::runtime_error", "Invalid operator"};
    const struct {
        std::string text;
        Failure expected;
    } cases[] = {
        {"1/0", division},
        {"0/0", division},
        {"1/-0", division},
        {"4/0.0000", division},
        {"1/(1-1)", division},
        {"-(2)", invalid},
        {"-", invalid},
        {"--5", invalid},
        {"-x", invalid},
        {".", invalid},
        {"..5", invalid},
        {"2*-.", invalid},
        {std::string(400, '9'), outOfRange},
        {"0." + std::string(399, '0') + "1", outOfRange},
        {"1+-" + std::string(400, '9'), outOfRange},
        {"2*(3+4", invalidOperator},
        {"1+(2*(3", invalidOperator},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(failureOf([&] { evaluateExpression(c.text); }), c.expected);
    }
}

// Texts that leave an operator without two values, a ')' without its '(' or
// the end without a value fail with the message that names what is missing;
// the sanitizer build would catch any read of a missing element.
TEST(EvaluateExpression, MalformedTextsSayWhatIsMissingInsteadOfReadingAnEmptyStack) {
    // "( -5)" fails although "(-5)" is valid: the blank makes the minus a subtraction, and nothing
    // stands on its left. The ignored letter in "x-5+8" does the same. "()" and "abc" leave no
    // operator to complain about and reach the end without a value.
    const Failure missingOperand{"std::runtime_error", "Operator without two operands"};
    const Failure unmatched{"std::runtime_error", "Unmatched ')'"};
    const Failure noValue{"std::runtime_error", "No value to return"};
    const struct {
        std::string text;
        Failure expected;
    } cases[] = {
        {"+5", missingOperand},
        {"5-", missingOperand},
        {"a-b", missingOperand},
        {"(3+4", missingOperand},
        {"(", missingOperand},
        {"*", missingOperand},
        {"( -5)", missingOperand},
        {"2+)", missingOperand},
        {"(*2)", missingOperand},
        {"((1)", missingOperand},
        {"^", missingOperand},
        {"x-5+8", missingOperand},
        {"\xFF-\xFF", missingOperand},
        {"2)", unmatched},
        {")", unmatched},
        {"1+2)*3", unmatched},
        {")(", unmatched},
        {"()", noValue},
        {"", noValue},
        {"abc", noValue},
        {"~", noValue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(failureOf([&] { evaluateExpression(c.text); }), c.expected);
    }
}

TEST(EvaluateExpression, DeepNestingAndLongChainsDoNotExhaustTheStack) {
    // One level of recursion per '(' could overflow the call stack at this depth.
    constexpr std::size_t depth = 100'000;
    const std::string nested = std::string(depth, '(') + "1+1" + std::string(depth, ')');
    EXPECT_EQ(evaluateExpression(nested), 2.0);

    const std::string negatedNested = std::string(depth, '(') + "-1" + std::string(depth, ')');
    EXPECT_EQ(evaluateExpression(negatedNested), -1.0);

    std::string chain = "1";
    for (std::size_t i = 0; i < depth; ++i) {
        chain += "+1";
    }
    EXPECT_EQ(evaluateExpression(chain), static_cast<double>(depth + 1));

    const std::string unclosed = std::string(depth, '(') + "1";
    // Accepts std::runtime_error or a class derived from it; the number conversion's
    // std::invalid_argument and std::out_of_range are logic errors and would not pass.
    EXPECT_THROW(evaluateExpression(unclosed), std::runtime_error);
    const std::string unopened = "1" + std::string(depth, ')');
    EXPECT_THROW(evaluateExpression(unopened), std::runtime_error);
}

TEST(ApplyOperator, ComputesEachOperatorAndRejectsOthers) {
    EXPECT_EQ(applyOperator(7, 2, '+'), 9.0);
    EXPECT_EQ(applyOperator(7, 2, '-'), 5.0);
    EXPECT_EQ(applyOperator(7, 2, '*'), 14.0);
    EXPECT_EQ(applyOperator(7, 2, '/'), 3.5);
    EXPECT_EQ(applyOperator(2, 10, '^'), 1024.0);
    EXPECT_EQ(applyOperator(10, 400, '^'), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(applyOperator(-8, 1.0 / 3.0, '^')));
    EXPECT_TRUE(std::isnan(applyOperator(1, std::numeric_limits<double>::quiet_NaN(), '/')));

    const Failure division{"std::runtime_error", "Division by zero"};
    EXPECT_EQ(failureOf([] { applyOperator(1, 0.0, '/'); }), division);
    EXPECT_EQ(failureOf([] { applyOperator(1, -0.0, '/'); }), division);
    for (const char op : {'(', ')', 'x', '~', '%', '\0', '\x80'}) {
        // Printed as a number since '\0' and '\x80' have no visible character.
        SCOPED_TRACE(static_cast<int>(op));
        EXPECT_EQ(failureOf([op] { applyOperator(1, 2, op); }),
                  (Failure{"std::runtime_error", "Invalid operator"}));
    }
}

double fromBits(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}

// The bits of a double in hexadecimal, so two NaNs can be told apart in a
// failure message.
std::string bitsOf(double value) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, std::bit_cast<std::uint64_t>(value));
    return text;
}

// The processor's default NaN, which an invalid operation gives: sign bit and
// top fraction bit set. Its text is "-nan(ind)"; a NaN whose sign is lost on
// the way prints "nan" instead.
const double kDefaultNaN = fromBits(0xFFF8'0000'0000'0000u);
const double kPositiveNaN = fromBits(0x7FF8'0000'0000'0000u);
// The low bits mark this NaN, so a result rebuilt as a plain NaN of the same sign would not match.
const double kNegativeNaNWithPayload = fromBits(0xFFF8'0000'0000'1234u);
const double kPositiveNaNWithPayload = fromBits(0x7FF8'0000'0000'ABCDu);

// Which NaN pow returns for a NaN operand differs between C libraries (glibc
// clears the sign for an odd exponent); '^' must hand back the operand itself
// everywhere, and keep pow's 1 for a zero exponent and a base of 1.
TEST(ApplyOperator, PowerGivesANaNOperandBackAsItWasGiven) {
    // The rows fix an order: a zero exponent or a base of 1 gives 1 even beside a NaN, then a NaN
    // on the left is returned, then one on the right. With both operands NaN the left one wins,
    // payload included.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        double left;
        double right;
        double expected;
    } cases[] = {
        {"default NaN, odd exponent", kDefaultNaN, 3.0, kDefaultNaN},
        {"default NaN, even exponent", kDefaultNaN, 2.0, kDefaultNaN},
        {"default NaN, exponent 1", kDefaultNaN, 1.0, kDefaultNaN},
        {"default NaN, negative odd exponent", kDefaultNaN, -1.0, kDefaultNaN},
        {"default NaN, negative even exponent", kDefaultNaN, -2.0, kDefaultNaN},
        {"default NaN, fractional exponent", kDefaultNaN, 0.5, kDefaultNaN},
        {"default NaN, infinite exponent", kDefaultNaN, inf, kDefaultNaN},
        {"default NaN, zero exponent", kDefaultNaN, 0.0, 1.0},
        {"default NaN, negative zero exponent", kDefaultNaN, -0.0, 1.0},
        {"positive NaN, odd exponent", kPositiveNaN, 3.0, kPositiveNaN},
        {"positive NaN, zero exponent", kPositiveNaN, 0.0, 1.0},
        {"negative NaN with payload, odd exponent", kNegativeNaNWithPayload, 3.0,
         kNegativeNaNWithPayload},
        {"negative NaN with payload, negative odd exponent", kNegativeNaNWithPayload, -3.0,
         kNegativeNaNWithPayload},
        {"positive NaN with payload, fractional exponent", kPositiveNaNWithPayload, -0.5,
         kPositiveNaNWithPayload},
        {"base 1, default NaN exponent", 1.0, kDefaultNaN, 1.0},
        {"base 1, positive NaN exponent", 1.0, kPositiveNaN, 1.0},
        {"base 2, default NaN exponent", 2.0, kDefaultNaN, kDefaultNaN},
        {"base -1, positive NaN exponent", -1.0, kPositiveNaN, kPositiveNaN},
        {"base 0, negative NaN exponent", 0.0, kNegativeNaNWithPayload, kNegativeNaNWithPayload},
        {"both NaN, default on the left", kDefaultNaN, kPositiveNaN, kDefaultNaN},
        {"both NaN, default on the right", kPositiveNaNWithPayload, kDefaultNaN,
         kPositiveNaNWithPayload},
        {"no NaN, odd exponent", -2.0, 3.0, -8.0},
        {"no NaN, base 1, infinite exponent", 1.0, -inf, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bitsOf(applyOperator(c.left, c.right, '^')), bitsOf(c.expected));
    }
}

// A negative base with a fractional exponent gives a NaN, and raising it
// again must hand that very NaN on: its sign decides between "nan" and
// "-nan(ind)".
TEST(EvaluateExpression, ANaNRaisedAgainStaysTheSameNaN) {
    // Taken from the evaluator instead of a constant, because the sign of a NaN made by an invalid
    // operation depends on the processor. Left grouping makes "(-0.5000)^0.5^3" raise that NaN to
    // 3, while the parentheses in "2^((-0.5000)^0.5)" place it on the right.
    const double invalid = evaluateExpression("(-0.5000)^0.5");
    ASSERT_TRUE(std::isnan(invalid));
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"(-0.5000)^0.5^3", invalid},   {"(-0.5000)^0.5^2", invalid},
        {"(-0.5000)^0.5^-1", invalid},  {"(-0.5000)^0.5^0.5^3", invalid},
        {"2^((-0.5000)^0.5)", invalid}, {"(-0.5000)^0.5^0", 1.0},
        {"1^((-0.5000)^0.5)", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bitsOf(evaluateExpression(c.text)), bitsOf(c.expected));
    }
}

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
// The invalid operation gives the processor's default NaN on x86.
TEST(ApplyOperator, NegativeBaseWithAFractionalExponentGivesTheDefaultNaN) {
    EXPECT_EQ(bitsOf(applyOperator(-0.5, 0.5, '^')), bitsOf(kDefaultNaN));
    EXPECT_EQ(bitsOf(evaluateExpression("(0-8)^(1/3)")), bitsOf(kDefaultNaN));
}
#endif

TEST(OperatorPrecedence, FollowsTheTable) {
    // Zero is expected for parentheses and for bytes that are no operator. '\xFF' is negative
    // where char is signed, which covers a lookup that would index with the raw char.
    const struct {
        char op;
        unsigned expected;
    } cases[] = {
        {'^', 3}, {'*', 2}, {'/', 2}, {'+', 1}, {'-', 1},
        {'(', 0}, {')', 0}, {'~', 0}, {'x', 0}, {'\xFF', 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        EXPECT_EQ(operatorPrecedence(c.op), c.expected);
    }
}

}  // namespace
