#include "stickweaver/templates/expression_evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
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

void expectValues(const std::vector<ValueCase>& cases) {
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        const double actual = evaluateExpression(c.text);
        EXPECT_EQ(actual, c.expected);
        EXPECT_EQ(std::signbit(actual), std::signbit(c.expected));
    }
}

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
    EXPECT_TRUE(std::isnan(evaluateExpression("1/(10^400-10^400)")));
}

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
// the end without a value must fail cleanly; the sanitizer build would catch
// any read of a missing element.
TEST(EvaluateExpression, MalformedTextsRaiseARuntimeErrorInsteadOfReadingAnEmptyStack) {
    const std::string cases[] = {
        "+5", "5-",    "a-b", "(3+4", "2)",     "()",   "",  "abc", "~",     "(",         ")",
        "*",  "( -5)", "2+)", "(*2)", "1+2)*3", "((1)", "^", ")(",  "x-5+8", "\xFF-\xFF",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        try {
            evaluateExpression(text);
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_STRNE(e.what(), "");
        }
    }
}

TEST(EvaluateExpression, DeepNestingAndLongChainsDoNotExhaustTheStack) {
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
        SCOPED_TRACE(static_cast<int>(op));
        EXPECT_EQ(failureOf([op] { applyOperator(1, 2, op); }),
                  (Failure{"std::runtime_error", "Invalid operator"}));
    }
}

TEST(OperatorPrecedence, FollowsTheTable) {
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
