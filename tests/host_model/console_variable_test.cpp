/*
 * Checks how one ConsoleVariable turns text, ints and floats into its stored text, and how bound
 * shared values follow it. A set is converted according to the variable's kind and clamped to its
 * limits, then stored and passed on to the bindings; a refused set changes none of them. The kind
 * can be fixed by setKind or by a number binding, so tests that need a certain kind call setKind
 * before they bind or set. Each binding carries an owner id, by which dropBindings releases it.
 */
#include "host/console_variable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace host {
namespace {

constexpr VariableLimits kNoLimits{};

// The name is fixed as v, which is why the expected messages speak of v. The default is given
// before any kind is set, so a later setKind may rewrite it.
ConsoleVariable makeVariable(std::string defaultValue, VariableLimits limits = kNoLimits) {
    return ConsoleVariable("v", std::move(defaultValue), "a variable", limits, true, true);
}

// The notice defaults to empty, so rows that end after expected also check that the set stayed
// silent.
struct KindedSetCase {
    const char* name;
    VariableKind kind;
    VariableLimits limits;
    const char* text;
    const char* expected;
    const char* notice = "";  // what a clamp says; a set within the limits says nothing
};

// Every kind normalizes what it takes, and limits clamp it, saying so.
TEST(ConsoleVariableSet, NormalizesAndClampsByKind) {
    // Limits read as has minimum, minimum, has maximum, maximum; a bound whose flag is false does
    // not apply.
    const VariableLimits index{true, -1.0f, true, 3.0f};
    const VariableLimits unit{true, 0.0f, true, 1.0f};
    const VariableLimits half{true, 0.5f, true, 2.5f};
    // Ints drop their fraction toward zero, without a notice: 2.7 becomes 2. Within 0.5 to 2.5 an
    // int may only be 1 or 2, so 0 becomes 1 and 9 becomes 2, while the notice quotes the limit as
    // given. Bools are clamped before they are reduced to 0 or 1, so a minimum of 1 turns 0 into
    // 1. Text is clamped only if all of it is a number; inside the limits it keeps its spelling,
    // as 0.50 does.
    const KindedSetCase cases[] = {
        {"int in range", VariableKind::Int, index, "2", "2"},
        {"int above max", VariableKind::Int, index, "7", "3",
         "v set to 3, not 7: its maximum is 3"},
        {"int below min", VariableKind::Int, index, "-5", "-1",
         "v set to -1, not -5: its minimum is -1"},
        {"int fraction truncated", VariableKind::Int, index, "2.7", "2"},
        {"int negative fraction toward zero", VariableKind::Int, index, "-0.9", "0"},
        {"int leading plus", VariableKind::Int, kNoLimits, "+12", "12"},
        {"int exponent", VariableKind::Int, kNoLimits, "1e3", "1000"},
        {"int beyond int range saturates", VariableKind::Int, kNoLimits, "1e20", "2147483647"},
        {"int keeps to whole numbers inside fractional limits", VariableKind::Int, half, "0", "1",
         "v set to 1, not 0: its minimum is 0.5"},
        {"int fractional max", VariableKind::Int, half, "9", "2",
         "v set to 2, not 9: its maximum is 2.5"},
        {"bool one", VariableKind::Bool, kNoLimits, "1", "1"},
        {"bool any non-zero number", VariableKind::Bool, kNoLimits, "-0.25", "1"},
        {"bool zero", VariableKind::Bool, kNoLimits, "0.0", "0"},
        {"bool true word", VariableKind::Bool, kNoLimits, "TRUE", "1"},
        {"bool false word", VariableKind::Bool, unit, "false", "0"},
        {"bool clamped first", VariableKind::Bool, VariableLimits{true, 1.0f, false, 0.0f}, "0",
         "1", "v set to 1, not 0: its minimum is 1"},
        {"float shortest text", VariableKind::Float, kNoLimits, "1.0040", "1.004"},
        {"float above max", VariableKind::Float, unit, "1.5", "1",
         "v set to 1, not 1.5: its maximum is 1"},
        {"float below min", VariableKind::Float, unit, "-0.25", "0",
         "v set to 0, not -0.25: its minimum is 0"},
        {"text verbatim", VariableKind::Text, kNoLimits, "boost_power lt*2", "boost_power lt*2"},
        {"text number inside limits kept as typed", VariableKind::Text, unit, "0.50", "0.50"},
        {"text number outside limits becomes the limit", VariableKind::Text, half, "7", "2.5",
         "v set to 2.5, not 7: its maximum is 2.5"},
        {"text that is no number is never clamped", VariableKind::Text, unit, "7x", "7x"},
        {"text empty", VariableKind::Text, unit, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleVariable variable = makeVariable("", c.limits);
        variable.setKind(c.kind);
        const SetResult result = variable.setText(c.text);
        // A clamped set still counts as successful; the adjustment appears only in notice, never
        // as an error.
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_EQ(variable.value(), c.expected);
        EXPECT_EQ(result.notice, c.notice);
    }
}

struct RefusedCase {
    const char* name;
    VariableKind kind;
    const char* text;
    const char* error;
};

// A refused set keeps the variable and every bound value as they were.
TEST(ConsoleVariableSet, RefusesTextThatDoesNotConvert) {
    // The whole text must convert, so trailing letters, inner blanks and a decimal comma are all
    // refused. Size is judged by kind: 1e39 is too large for a float, whose maximum is about
    // 3.4e38, while an int saturates at 1e20 and refuses only 1e999.
    const RefusedCase cases[] = {
        {"int word", VariableKind::Int, "abc", "Cannot set v to \"abc\": not a number"},
        {"int trailing junk", VariableKind::Int, "2x", "Cannot set v to \"2x\": not a number"},
        {"int blank inside", VariableKind::Int, "1 2", "Cannot set v to \"1 2\": not a number"},
        {"int empty", VariableKind::Int, "", "Cannot set v to \"\": not a number"},
        {"int comma decimal", VariableKind::Int, "1,5", "Cannot set v to \"1,5\": not a number"},
        {"int nan", VariableKind::Int, "nan", "Cannot set v to \"nan\": not a finite number"},
        {"int huge", VariableKind::Int, "1e999", "Cannot set v to \"1e999\": number out of range"},
        {"bool word", VariableKind::Bool, "yes",
         "Cannot set v to \"yes\": not a number, true or false"},
        {"bool inf", VariableKind::Bool, "inf", "Cannot set v to \"inf\": not a finite number"},
        {"float word", VariableKind::Float, "lt*2", "Cannot set v to \"lt*2\": not a number"},
        {"float beyond float", VariableKind::Float, "1e39",
         "Cannot set v to \"1e39\": number out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleVariable variable = makeVariable("1");
        variable.setKind(c.kind);
        // The bound values start out different from the variable. Binding brings them to 1 at
        // once, and the refused set must leave them there.
        auto boundText = std::make_shared<std::string>("unset");
        auto boundInt = std::make_shared<int>(-7);
        auto boundBool = std::make_shared<bool>(false);
        variable.bindText(boundText, kHostOwner);
        variable.bindInt(boundInt, kHostOwner);
        variable.bindBool(boundBool, kHostOwner);

        const SetResult result = variable.setText(c.text);

        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(variable.value(), "1");
        EXPECT_EQ(*boundText, "1");
        EXPECT_EQ(*boundInt, 1);
        EXPECT_TRUE(*boundBool);
    }
}

TEST(ConsoleVariableSet, NumbersFromThePlugInAreFormattedByType) {
    ConsoleVariable text = makeVariable("");
    // The text is the shortest that stands for the float, so 1.004f gives 1.004 and not the longer
    // decimal expansion of its stored value.
    EXPECT_TRUE(text.setFloat(1.004f).ok);
    EXPECT_EQ(text.value(), "1.004");
    EXPECT_TRUE(text.setFloat(-0.5f).ok);
    EXPECT_EQ(text.value(), "-0.5");
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int has no
    // direct literal.
    text.setInt(-2147483647 - 1);
    EXPECT_EQ(text.value(), "-2147483648");

    ConsoleVariable index = makeVariable("-1", VariableLimits{true, -1.0f, true, 3.0f});
    index.setKind(VariableKind::Int);
    index.setInt(9);
    EXPECT_EQ(index.value(), "3");
    EXPECT_TRUE(index.setFloat(2.9f).ok);
    EXPECT_EQ(index.value(), "2");
    // This is below the int range, where a plain cast from float would be undefined; the result
    // must be the minimum, -1.
    EXPECT_TRUE(index.setFloat(-3.5e9f).ok);
    EXPECT_EQ(index.value(), "-1");
}

// Limits that are not whole numbers still keep an int inside them, whichever
// way the number arrives; a text variable takes the int as it is when inside.
TEST(ConsoleVariableSet, IntStaysOnWholeNumbersInsideFractionalLimits) {
    const VariableLimits limits{true, 0.5f, true, 2.5f};
    struct IntCase {
        VariableKind kind;
        int set;
        const char* expected;
    };
    // The text rows differ from setText: there "7" became 2.5, but setInt keeps to whole numbers,
    // so 9 becomes 2.
    const IntCase cases[] = {
        {VariableKind::Int, 0, "1"},  {VariableKind::Int, 3, "2"},  {VariableKind::Int, 2, "2"},
        {VariableKind::Text, 0, "1"}, {VariableKind::Text, 9, "2"}, {VariableKind::Text, 1, "1"},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.set));
        ConsoleVariable variable = makeVariable("1", limits);
        variable.setKind(c.kind);
        variable.setInt(c.set);
        EXPECT_EQ(variable.value(), c.expected);
    }
    ConsoleVariable fromConsole = makeVariable("1", limits);
    fromConsole.setKind(VariableKind::Int);
    // -7.9 lies below the minimum of 0.5 and ends on 1, the smallest whole number within the
    // limits, just as setInt(0) does.
    EXPECT_TRUE(fromConsole.setText("-7.9").ok);
    EXPECT_EQ(fromConsole.value(), "1");
}

TEST(ConsoleVariableSet, KindFixedOnTextThatIsNoNumberKeepsTheText) {
    ConsoleVariable variable = makeVariable("abc");
    // Fixing the kind does not force a conversion: abc stays although it is no float. Only later
    // sets are held to the kind, so xyz is refused.
    variable.setKind(VariableKind::Float);
    EXPECT_EQ(variable.value(), "abc");
    EXPECT_FALSE(variable.setText("xyz").ok);
    EXPECT_EQ(variable.value(), "abc");
}

TEST(ConsoleVariableSet, RefusesInfiniteAndNanFloats) {
    // None of these has limits to fall back on, and all four kinds must refuse them, even text,
    // which would otherwise take almost anything.
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        for (const VariableKind kind :
             {VariableKind::Text, VariableKind::Int, VariableKind::Bool, VariableKind::Float}) {
            SCOPED_TRACE(static_cast<int>(kind));
            ConsoleVariable variable = makeVariable("2");
            variable.setKind(kind);
            auto bound = std::make_shared<int>(0);
            variable.bindInt(bound, kHostOwner);
            const SetResult result = variable.setFloat(bad);
            EXPECT_FALSE(result.ok);
            EXPECT_NE(result.error.find("not a finite number"), std::string::npos) << result.error;
            // The bool case expects 1 because setKind already reduced the default 2 to 1, before
            // the refused set.
            EXPECT_EQ(variable.value(), kind == VariableKind::Bool ? "1" : "2");
            EXPECT_EQ(*bound, kind == VariableKind::Bool ? 1 : 2);
        }
    }
}

// Every shared value bound to a variable follows every set, whatever its type.
TEST(ConsoleVariableBinding, EveryBoundValueFollowsEachSet) {
    ConsoleVariable variable = makeVariable("0", VariableLimits{true, 0.0f, true, 2.0f});
    auto firstInt = std::make_shared<int>(99);
    auto secondInt = std::make_shared<int>(99);
    auto text = std::make_shared<std::string>("stale");
    auto flag = std::make_shared<bool>(true);
    // The first int binding turns this text variable into an int; the text and bool bindings then
    // follow the same value, each in its own form.
    variable.bindInt(firstInt, 1);
    variable.bindText(text, 2);
    variable.bindBool(flag, 2);
    variable.bindInt(secondInt, 3);
    // Binding writes the current value at once, replacing the stale 99, "stale" and true before
    // any set takes place.
    EXPECT_EQ(*firstInt, 0);
    EXPECT_EQ(*text, "0");
    EXPECT_FALSE(*flag);

    ASSERT_TRUE(variable.setText("2").ok);
    EXPECT_EQ(*firstInt, 2);
    EXPECT_EQ(*secondInt, 2);
    EXPECT_EQ(*text, "2");
    EXPECT_TRUE(*flag);

    // Bindings receive the value after clamping: -4 becomes 0, so no bound value ever sees the -4.
    variable.setInt(-4);
    EXPECT_EQ(*firstInt, 0);
    EXPECT_EQ(*secondInt, 0);
    EXPECT_EQ(*text, "0");
    EXPECT_FALSE(*flag);
}

TEST(ConsoleVariableBinding, FirstIntOrBoolBindingFixesTheKind) {
    ConsoleVariable variable = makeVariable("1.5");
    // A text binding leaves the kind open, so 1.5 stays as it is.
    variable.bindText(std::make_shared<std::string>(), kHostOwner);
    EXPECT_EQ(variable.kind(), VariableKind::Text);
    EXPECT_EQ(variable.value(), "1.5");

    // The int binding fixes the kind and rewrites the value at once, from 1.5 to 1. The bool
    // binding after it finds the kind already fixed and leaves it as Int.
    variable.bindInt(std::make_shared<int>(), kHostOwner);
    EXPECT_EQ(variable.kind(), VariableKind::Int);
    EXPECT_EQ(variable.value(), "1");

    variable.bindBool(std::make_shared<bool>(), kHostOwner);
    EXPECT_EQ(variable.kind(), VariableKind::Int);

    ConsoleVariable hostTyped = makeVariable("0.25");
    // A kind set directly is just as final: the bool binding does not reduce 0.25 to 1, and the
    // bound flag reads true because the number is not zero.
    hostTyped.setKind(VariableKind::Float);
    auto bound = std::make_shared<bool>(false);
    hostTyped.bindBool(bound, kHostOwner);
    EXPECT_EQ(hostTyped.kind(), VariableKind::Float);
    EXPECT_EQ(hostTyped.value(), "0.25");
    EXPECT_TRUE(*bound);
}

TEST(ConsoleVariableBinding, BoundNumbersReadTextThatIsNoNumberAsZero) {
    ConsoleVariable variable = makeVariable("abc");
    variable.setKind(VariableKind::Int);
    EXPECT_EQ(variable.value(), "abc");
    auto number = std::make_shared<int>(5);
    auto flag = std::make_shared<bool>(true);
    // The variable keeps abc, but its bound number and flag cannot hold that, so they get 0 and
    // false in place of their old 5 and true.
    variable.bindInt(number, kHostOwner);
    variable.bindBool(flag, kHostOwner);
    EXPECT_EQ(*number, 0);
    EXPECT_FALSE(*flag);
}

TEST(ConsoleVariableBinding, DroppingAnOwnerReleasesOnlyItsSharedValues) {
    ConsoleVariable variable = makeVariable("1");
    auto mine = std::make_shared<int>(0);
    auto theirs = std::make_shared<int>(0);
    variable.bindInt(mine, 7);
    variable.bindInt(theirs, 8);
    // One reference is the test's and the other the binding's, so a count of 1 after dropBindings
    // proves that the variable let go.
    EXPECT_EQ(mine.use_count(), 2);

    variable.dropBindings(7);

    EXPECT_EQ(mine.use_count(), 1);
    EXPECT_EQ(theirs.use_count(), 2);
    EXPECT_EQ(variable.bindingCount(), 1u);
    variable.setInt(3);
    // The dropped value keeps what it last received, 1, while the other owner's follows the set to
    // 3.
    EXPECT_EQ(*mine, 1);
    EXPECT_EQ(*theirs, 3);
}

TEST(ConsoleVariableBinding, NullTargetIsIgnored) {
    ConsoleVariable variable = makeVariable("1");
    // Null targets are not stored, which bindingCount confirms; the set below would otherwise have
    // a null pointer to write through.
    variable.bindInt(nullptr, kHostOwner);
    variable.bindText(nullptr, kHostOwner);
    EXPECT_EQ(variable.bindingCount(), 0u);
    variable.setInt(2);
    EXPECT_EQ(variable.value(), "2");
}

}  // namespace
}  // namespace host
