#include "stickweaver/checker/template_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "stickweaver/templates/delivery_rules.h"
#include "stickweaver/templates/template_line.h"
#include "stickweaver/templates/variable_substitution.h"

namespace {

using sw::checker::RawInput;
using sw::checker::SentValue;
using sw::checker::TemplateRange;

const SentValue& valueLabelled(const TemplateRange& range, const std::string& label) {
    for (const SentValue& value : range.values) {
        if (value.label == label) {
            return value;
        }
    }
    ADD_FAILURE() << "no value labelled " << label;
    static const SentValue none;
    return none;
}

TEST(TemplateRangeTest, ADirectSetOverEveryTriggerReading) {
    const TemplateRange range = sw::checker::templateRange("boost_power lt*2");
    EXPECT_TRUE(range.everyReading);
    EXPECT_EQ(range.inputs, std::vector<RawInput>{RawInput::LeftTrigger});
    EXPECT_EQ(range.readings, 256u);
    ASSERT_EQ(range.values.size(), 1u);
    const SentValue& value = range.values[0];
    EXPECT_TRUE(value.directSet);
    EXPECT_EQ(value.label, "boost_power");
    EXPECT_EQ(value.lowest, 0.0f);
    EXPECT_EQ(value.highest, 2.0f);
    EXPECT_EQ(value.atRest, 0.0f);
    EXPECT_EQ(range.notSent.count, 0u);
    EXPECT_EQ(range.wordFails.count, 0u);
}

// At rest the word divides by zero and is sent as written: the direct set
// takes its leading number, 1. Only that one reading fails; the highest value
// is at the trigger's first step, whose four decimals are 0.0039.
TEST(TemplateRangeTest, AWordThatFailsAtOneReadingIsCountedThere) {
    const TemplateRange range = sw::checker::templateRange("boost_power 1/lt");
    EXPECT_EQ(range.wordFails.count, 1u);
    ASSERT_TRUE(range.wordFails.first);
    EXPECT_EQ(range.wordFails.first->leftTrigger, 0);
    const SentValue& value = valueLabelled(range, "boost_power");
    EXPECT_EQ(value.atRest, 1.0f);
    EXPECT_EQ(value.highest, static_cast<float>(1.0 / 0.0039));
}

// A square root of the stick's lower half: not a number at every reading
// below zero, over all 65,536 readings of the axis, but one: -1 is written
// "~0.0000" with four decimals, and the root of -0 is 0.
TEST(TemplateRangeTest, NotANumberAtEveryStickReadingBelowZero) {
    const TemplateRange range = sw::checker::templateRange("boost_power lsud^0.5");
    EXPECT_TRUE(range.everyReading);
    EXPECT_EQ(range.readings, 65536u);
    const SentValue& value = valueLabelled(range, "boost_power");
    EXPECT_EQ(value.notANumber.count, 32767u);
    EXPECT_EQ(value.lowest, 0.0f);
    EXPECT_EQ(value.highest, 1.0f);
}

// A command line's evaluated words each have their range; single precision
// moves the six decimals of 100.502 (sent as 100.501999).
TEST(TemplateRangeTest, EachEvaluatedWordAndWhereSinglePrecisionMovedItsDecimals) {
    const TemplateRange range = sw::checker::templateRange("echo lt+100 rt*~1");
    EXPECT_EQ(range.readings, 65536u);
    const SentValue& first = valueLabelled(range, "word 2");
    EXPECT_FALSE(first.directSet);
    EXPECT_EQ(first.lowest, 100.0f);
    EXPECT_EQ(first.highest, 101.0f);
    EXPECT_GT(first.precisionMoved.count, 0u);
    const SentValue& second = valueLabelled(range, "word 3");
    EXPECT_EQ(second.lowest, -1.0f);
    EXPECT_EQ(second.highest, 0.0f);
}

// Three stick axes span 2^48 readings: a grid, within the limit, holding
// each axis's ends, zero and the readings beside zero.
TEST(TemplateRangeTest, TooManyReadingsGiveAGridWithTheEndsAndZero) {
    const TemplateRange range = sw::checker::templateRange("boost_power lslr+lsud+rslr");
    EXPECT_FALSE(range.everyReading);
    EXPECT_LE(range.readings, 65536u);
    EXPECT_GT(range.readings, 1000u);
    const std::vector<int> grid = sw::checker::inputReadings(RawInput::LeftX, false, 10);
    for (const int needed : {-32768, -1, 0, 1, 32767}) {
        EXPECT_NE(std::find(grid.begin(), grid.end(), needed), grid.end()) << needed;
    }
    const SentValue& value = valueLabelled(range, "boost_power");
    EXPECT_EQ(value.lowest, -3.0f);
    EXPECT_EQ(value.highest, 3.0f);
    EXPECT_EQ(value.atRest, 0.0f);
}

// The playground's curve is drawn against the input a template names first.
TEST(TemplateRangeTest, NamedInputsInTheOrderTheTemplateFirstNamesThem) {
    struct Case {
        const char* templateText;
        std::vector<RawInput> inputs;
    };
    const std::vector<Case> cases = {
        {"steer rslr*lt", {RawInput::RightX, RawInput::LeftTrigger}},
        {"boost bt", {RawInput::LeftTrigger, RawInput::RightTrigger}},
        {"a RT+lt+rt", {RawInput::RightTrigger, RawInput::LeftTrigger}},
        {"x lsdown lsup lsleft", {RawInput::LeftY, RawInput::LeftX}},
        {"salt 2rsud", {RawInput::LeftTrigger, RawInput::RightY}},  // "salt" holds "lt"
        {"echo hello", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sw::checker::namedInputs(c.templateText), c.inputs) << c.templateText;
    }
}

TEST(TemplateRangeTest, ATemplateWithoutANameIsNeverSent) {
    const TemplateRange range = sw::checker::templateRange("boost 1");
    EXPECT_TRUE(range.inputs.empty());
    EXPECT_EQ(range.notSent.count, range.readings);
    EXPECT_TRUE(range.values.empty());
}

// Random templates over one trigger (every reading is swept): whatever the
// module's own template line sends at a random reading lies within the range,
// and a failure, a NaN or nothing sent there was reported.
TEST(TemplateRangeTest, WhatTheModuleSendsAtRandomReadingsIsWithinTheReportedRange) {
    // 'T' stands for the trigger of the round.
    const std::vector<std::string> pieces = {"T", "T", "2", "0.5", "~1", "1e3", "1,5",
                                             "+", "-", "*", "/",   "^",  "(",   ")",
                                             " ", "x", "%", "0",   ".5", "100", "T2"};
    std::mt19937 random(24);
    for (int round = 0; round < 60; ++round) {
        const bool left = random() % 2 == 0;
        std::string templateText = "boost_power ";
        const int count = 1 + static_cast<int>(random() % 7);
        for (int i = 0; i < count; ++i) {
            for (const char c : pieces[random() % pieces.size()]) {
                templateText += c == 'T' ? std::string(left ? "lt" : "rt") : std::string(1, c);
            }
        }
        SCOPED_TRACE("template '" + templateText + "'");
        const TemplateRange range = sw::checker::templateRange(templateText);
        ASSERT_TRUE(range.everyReading);
        sw::TemplateLine module;
        for (int sample = 0; sample < 20; ++sample) {
            const auto raw = static_cast<std::uint8_t>(random() % 256);
            const sw::RawGamepad pad{
                left ? raw : std::uint8_t{0}, left ? std::uint8_t{0} : raw, 0, 0, 0, 0};
            const std::string* line =
                module.yield(templateText, sw::substitutionValues(sw::readingsFromGamepad(pad)));
            if (line == nullptr) {
                EXPECT_GT(range.notSent.count, 0u);
                continue;
            }
            if (!module.failedWords().empty()) {
                EXPECT_GT(range.wordFails.count, 0u) << *line;
            }
            const std::optional<sw::DirectSetCandidate> set = sw::directSetShape(*line);
            if (!set) {
                continue;
            }
            const SentValue& value = valueLabelled(range, "boost_power");
            if (std::isnan(set->value)) {
                EXPECT_GT(value.notANumber.count, 0u) << *line;
                continue;
            }
            ASSERT_TRUE(value.lowest && value.highest) << *line;
            EXPECT_GE(set->value, *value.lowest) << *line;
            EXPECT_LE(set->value, *value.highest) << *line;
        }
    }
}

}  // namespace
