/*
 * Checks how controller names in a template are replaced by number text and where a '*' is added
 * for implied multiplication. The fixture fills the process-wide ControllerValues, and the tests
 * call substituteVariables in two forms: a plain one that reads those values and refreshes
 * VariableTable, and one that is given the values and buffers to reuse. Names are replaced one
 * after another in the byte order of the table, so an earlier replacement can affect a later one.
 * Further tests follow the table and the kept buffers through changing readings.
 */
#include "stickweaver/templates/variable_substitution.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "stickweaver/templates/controller_values.h"

namespace {

using sw::ControllerValues;
using sw::substituteVariables;
using sw::VariableTable;

// Sets the controller values of the worked examples and puts back the
// previous ones afterwards, since ControllerValues is process-wide.
class Substitution : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything is overwritten, so that TearDown can restore it; VariableTable is
        // not restored.
        saved_ = ControllerValues;
        ControllerValues = sw::ControllerReadings{};
        ControllerValues.lt = 0.5f;
        ControllerValues.rt = 0.25f;
        ControllerValues.bt = -0.25f;
        ControllerValues.lslr = -0.5f;
        ControllerValues.lsleft = 0.5f;
    }
    // The framework also runs this after a failed assertion, so a failing test does not pass its
    // values on to the next.
    void TearDown() override { ControllerValues = saved_; }

private:
    sw::ControllerReadings saved_;
};

struct TextCase {
    std::string templateText;
    std::string expected;
};

// Each case goes through the plain function and through buffers carried from
// case to case, as the frame path carries them from template to template.
void expectSubstitutions(const std::vector<TextCase>& cases) {
    // One set of buffers for the whole list: text left over from a longer or different template
    // would show up in the case after it.
    sw::SubstitutionBuffers reused;
    for (const TextCase& c : cases) {
        SCOPED_TRACE("template '" + c.templateText + "'");
        EXPECT_EQ(substituteVariables(c.templateText), c.expected);
        EXPECT_EQ(substituteVariables(std::string_view(c.templateText),
                                      sw::substitutionValues(ControllerValues), reused),
                  c.expected);
    }
}

// A name after a digit gets a '*', so '2lt' becomes '2*0.5000', but a digit after a name does not:
// 'lt2' becomes '0.50002'. Names also match inside words, which turns 'default' into
// 'defau0.5000'. A negative value is written with '~'.
TEST_F(Substitution, WorkedExamples) {
    expectSubstitutions({
        {"boost_power lt*2", "boost_power 0.5000*2"},
        {"2lt", "2*0.5000"},
        {"lt2", "0.50002"},
        {"(lt)(rt)", "(0.5000)(0.2500)"},
        {"2(lt)", "2*(0.5000)"},
        {"(lt)2", "(0.5000)*2"},
        {"(lt)rt", "(0.5000)*0.2500"},
        {"lt(rt)", "0.5000(0.2500)"},
        {"steer lslr", "steer ~0.5000"},
        {"2lslr", "2*~0.5000"},
        {"bt", "~0.2500"},
        {"default 1", "defau0.5000 1"},
        {"lsright", "0.0000"},
        {"boost 1", "boost 1"},
        {"2(3)", "2*(3)"},
        {"1)(2", "1)(2"},
        {"", ""},
    });
}

// A '*' goes between a digit and '(', and between ')' and a digit or an ASCII letter. In ')9(' the
// digit takes part in both rules and gets one on each side. Two brackets in a row get none, nor
// does a letter before '('.
TEST_F(Substitution, ImpliedMultiplicationIsJudgedOnTheTemplateBytes) {
    expectSubstitutions({
        {")x", ")*x"},
        {")X", ")*X"},
        {")9(", ")*9*("},
        {"9((", "9*(("},
        {"((2))(3)", "((2))(3)"},
        {"x(", "x("},
        {"2x", "2x"},
        {")~", ")~"},
        {")\xC3", ")\xC3"},
        {"\xC3(", "\xC3("},
        {")", ")"},
        {"(", "("},
        {"1(2(3)4)5", "1*(2*(3)*4)*5"},
    });
}

// Names are replaced in byte order of the table (bt, lsdown, ..., rt); a name
// gets a '*' only when the name before it was already a number.
TEST_F(Substitution, OrderOfNamesDecidesWhereAStarGoes) {
    // In 'ltrt' lt is replaced first, so rt then finds the digit 0 before it and gets a '*'. In
    // 'rtlt' lt is again first but finds the letter t, and rt later stands at the start, so the
    // numbers run together as '0.25000.5000'. Likewise lsleft comes before lslr, which explains
    // the different results of their two orders.
    expectSubstitutions({
        {"ltrt", "0.5000*0.2500"},
        {"rtlt", "0.25000.5000"},
        {"lslrlslr", "~0.5000*~0.5000"},
        {"ltlt", "0.5000*0.5000"},
        {"btrt", "~0.2500*0.2500"},
        {"rtbt", "0.2500~0.2500"},
        {"lsleftlslr", "0.5000*~0.5000"},
        {"lslrlsleft", "~0.50000.5000"},
        {"lt lt", "0.5000 0.5000"},
        {"2 lt", "2 0.5000"},
    });
}

// Matching ignores case, but the rest of the text must come out as typed: 'DEFAULT' keeps its
// capitals around the number.
TEST_F(Substitution, NamesMatchInAnyLetterCaseAndOtherBytesKeepTheirs) {
    expectSubstitutions({
        {"LT", "0.5000"},
        {"Lt", "0.5000"},
        {"lT", "0.5000"},
        {"Boost_Power Lt", "Boost_Power 0.5000"},
        {"STEER LsLr*2", "STEER ~0.5000*2"},
        {"DEFAULT", "DEFAU0.5000"},
        {"2LT", "2*0.5000"},
        {"(Rt)X", "(0.2500)*X"},
    });
}

TEST_F(Substitution, HighBytesAndTabsPassThroughUntouched) {
    std::string highBytes;
    // The counter is an int because an 8-bit one would wrap from 0xFF to 0 and the loop would
    // never end.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        // Where char is signed these bytes become negative, so the letter tests of the
        // substitution have to cope with negative values.
        highBytes.push_back(static_cast<char>(byte));
    }
    expectSubstitutions({
        {highBytes, highBytes},
        {"\xC3\x84lt\xFF",
         "\xC3\x84"
         "0.5000\xFF"},
        // 'L' and 'T' with the top bit set are no letters, so no "lt".
        {"\xCC\xD4", "\xCC\xD4"},
        {"\xEC\xF4", "\xEC\xF4"},
        {"boost\tlt", "boost\t0.5000"},
        {"lt\t2\tRT", "0.5000\t2\t0.2500"},
        {"a\r\nlt", "a\r\n0.5000"},
    });
}

// Four decimals, with exact ties going to the even digit: 0.03125 gives 0.0312 and 0.09375 gives
// 0.0938. The '~' follows the value and not the rounded text, so -0.00001 becomes '~0.0000', while
// negative zero is not below zero and gets none.
TEST_F(Substitution, NumberTextFollowsTheCurrentValues) {
    struct Case {
        float value;
        std::string expected;
    };
    const Case cases[] = {
        {0.0f, "0.0000"},       {-0.0f, "0.0000"},           {1.0f, "1.0000"},
        {-1.0f, "~1.0000"},     {128.0f / 255.0f, "0.5020"}, {1.0f / 255.0f, "0.0039"},
        {-0.03125f, "~0.0312"}, {0.09375f, "0.0938"},        {-1.0f / 32768.0f, "~0.0000"},
        {-0.00001f, "~0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ControllerValues.rsud = c.value;
        EXPECT_EQ(substituteVariables("x rsud"), "x " + c.expected);
    }
}

// A NaN is written "nan", and its 'n' can finish a name that is searched
// after the NaN's own name; an infinity's "inf" cannot.
TEST_F(Substitution, ANaNValueCanCompleteANameSearchedAfterIt) {
    // In 'rsdowlt' lt is replaced first, giving 'rsdownan'. The later search for rsdown then
    // matches and leaves '0.2500an'. In 'lsdowlt' lsdown was searched before lt, so the name
    // completed by the NaN stays.
    ControllerValues.rsdown = 0.25f;
    ControllerValues.lt = std::numeric_limits<float>::quiet_NaN();
    expectSubstitutions({{"rsdowlt", "0.2500an"}, {"lsdowlt", "lsdownan"}});
    ControllerValues.lt = std::numeric_limits<float>::infinity();
    expectSubstitutions({{"rsdowlt", "rsdowinf"}});
}

// Buffers kept from frame to frame reuse the last text only while the names
// of the template keep their values.
TEST_F(Substitution, KeptBuffersFollowEveryChangeOfTheNamesInTheTemplate) {
    // One change of a single reading followed by one call with the kept buffers. The pointer to
    // member lets each step pick its own reading.
    struct Step {
        const char* what;
        float sw::ControllerReadings::*member;
        float value;
        std::string_view templateText;
        std::string expected;
        bool rewritten;  // false: the text of the call before, left as it was
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN forces a rewrite even under a name that the template does not use, and so does the
    // return to a finite value; the expected text is the same in both steps. By contrast, lsup
    // going to 0.75 leaves the text alone.
    const Step steps[] = {
        {"first call", &sw::ControllerReadings::lt, 0.5f, "steer lt*2 (rt)",
         "steer 0.5000*2 (0.2500)", true},
        {"same values", &sw::ControllerReadings::lt, 0.5f, "steer lt*2 (rt)",
         "steer 0.5000*2 (0.2500)", false},
        {"a name not in it", &sw::ControllerReadings::lsup, 0.75f, "steer lt*2 (rt)",
         "steer 0.5000*2 (0.2500)", false},
        {"a name in it", &sw::ControllerReadings::rt, 1.0f, "steer lt*2 (rt)",
         "steer 0.5000*2 (1.0000)", true},
        {"-0 after 0.5", &sw::ControllerReadings::lt, -0.0f, "steer lt*2 (rt)",
         "steer 0.0000*2 (1.0000)", true},
        {"a NaN elsewhere", &sw::ControllerReadings::lsup, nan, "steer lt*2 (rt)",
         "steer 0.0000*2 (1.0000)", true},
        {"finite again", &sw::ControllerReadings::lsup, 0.0f, "steer lt*2 (rt)",
         "steer 0.0000*2 (1.0000)", true},
        {"another template", &sw::ControllerReadings::lt, 0.25f, "lt rt", "0.2500 1.0000", true},
    };
    sw::SubstitutionBuffers kept;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The readings add up over the steps: rt set to 1.0 in the fourth is still 1.0 in the
        // last, where 'lt rt' gives '0.2500 1.0000'.
        ControllerValues.*step.member = step.value;
        EXPECT_EQ(
            substituteVariables(step.templateText, sw::substitutionValues(ControllerValues), kept),
            step.expected);
        // Tells whether the call wrote its output anew, which can be true even though the text
        // came out the same.
        EXPECT_EQ(kept.outputRewritten, step.rewritten);
    }
}

TEST_F(Substitution, VariableTableHoldsTheFifteenNamesInSubstitutionOrder) {
    ControllerValues.rsup = 0.75f;
    // An empty template is enough to refresh the table, although there is nothing to replace.
    substituteVariables("");
    const std::vector<std::string> expectedOrder = {
        "bt",     "lsdown", "lsleft", "lslr",    "lsright", "lsud", "lsup", "lt",
        "rsdown", "rsleft", "rslr",   "rsright", "rsud",    "rsup", "rt",
    };
    std::vector<std::string> keys;
    for (const auto& entry : VariableTable) {
        keys.push_back(entry.first);
    }
    EXPECT_EQ(keys, expectedOrder);
    EXPECT_EQ(VariableTable.at("lt"), 0.5f);
    EXPECT_EQ(VariableTable.at("bt"), -0.25f);
    EXPECT_EQ(VariableTable.at("rsup"), 0.75f);
    // Names whose reading is zero have entries too; at() would throw for a missing one.
    EXPECT_EQ(VariableTable.at("lsdown"), 0.0f);
}

TEST_F(Substitution, EveryCallReadsTheValuesAtThatMoment) {
    EXPECT_EQ(substituteVariables("c lt"), "c 0.5000");
    ControllerValues.lt = 1.0f;
    // The result says nothing about the new value, so the table is the proof that this call read
    // it.
    EXPECT_EQ(substituteVariables(""), "");
    EXPECT_EQ(VariableTable.at("lt"), 1.0f);
    EXPECT_EQ(substituteVariables("c lt"), "c 1.0000");
}

// Ties a name as written in templates to the reading that feeds it, so tests can loop over all
// names.
struct Field {
    const char* name;
    float sw::ControllerReadings::*member;
};

// The order here is not the substitution order and has no effect on the tests, but the number of
// entries is also the expected size of the table.
const Field kFields[] = {
    {"lt", &sw::ControllerReadings::lt},           {"rt", &sw::ControllerReadings::rt},
    {"bt", &sw::ControllerReadings::bt},           {"lsup", &sw::ControllerReadings::lsup},
    {"lsdown", &sw::ControllerReadings::lsdown},   {"lsleft", &sw::ControllerReadings::lsleft},
    {"lsright", &sw::ControllerReadings::lsright}, {"rsup", &sw::ControllerReadings::rsup},
    {"rsdown", &sw::ControllerReadings::rsdown},   {"rsleft", &sw::ControllerReadings::rsleft},
    {"rsright", &sw::ControllerReadings::rsright}, {"lsud", &sw::ControllerReadings::lsud},
    {"rsud", &sw::ControllerReadings::rsud},       {"lslr", &sw::ControllerReadings::lslr},
    {"rslr", &sw::ControllerReadings::rslr},
};

// The same bits, or both NaN.
bool sameValue(float stored, float given) {
    // Comparing bits tells -0.0 from 0.0, which == treats as equal. NaN needs its own test because
    // its bit patterns can differ.
    return std::bit_cast<std::uint32_t>(stored) == std::bit_cast<std::uint32_t>(given) ||
           (std::isnan(stored) && std::isnan(given));
}

// Readings that move away from zero and come back to it, each given to one
// substitution: the table must hold every reading of the moment, the return
// to zero too.
TEST_F(Substitution, VariableTableFollowsTheReadingsBackToZero) {
    sw::ControllerReadings distinct;
    // Steps of 1/16 are exact in a float, so the readings run from 0.0625 to 0.9375 without
    // rounding, and two swapped entries would be noticed.
    float value = 0.0625f;
    for (const Field& field : kFields) {
        distinct.*field.member = value;
        value += 0.0625f;
    }
    sw::ControllerReadings negativeZero;
    negativeZero.rslr = -0.0f;
    sw::ControllerReadings aNaN;
    aNaN.lsud = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        sw::ControllerReadings readings;
    } steps[] = {
        {"every value different", distinct},
        {"all back to zero", sw::ControllerReadings{}},
        {"a negative zero", negativeZero},
        {"every value different again", distinct},
        {"a NaN", aNaN},
        {"zero once more", sw::ControllerReadings{}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ControllerValues = step.readings;
        // The single call of the step, so the table can have come up to date only through it. The
        // template names lt alone, yet every entry is compared.
        substituteVariables("cmd lt");
        // Checks the count first, because the loop below looks up known names and would not notice
        // an extra one.
        ASSERT_EQ(VariableTable.size(), std::size(kFields));
        for (const Field& field : kFields) {
            SCOPED_TRACE(field.name);
            EXPECT_TRUE(sameValue(VariableTable.at(field.name), step.readings.*field.member))
                << VariableTable.at(field.name);
        }
    }
}

TEST_F(Substitution, EachFieldFeedsTheNameOfTheSameName) {
    for (const Field& field : kFields) {
        SCOPED_TRACE(field.name);
        ControllerValues = sw::ControllerReadings{};
        // The other readings are zero, so a name wired to the wrong field would give '0.0000'.
        ControllerValues.*field.member = 0.125f;
        EXPECT_EQ(substituteVariables(std::string("v ") + field.name), "v 0.1250");
    }
}

TEST_F(Substitution, LongTemplatesWithManyEditsStayExact) {
    std::string templateText;
    std::string expected;
    // Each repeat takes four edits, two stars and two numbers, and grows from 8 to 18 bytes. The
    // rt gets its '*' from the ')' before it and not a second one, since it then follows a '*' and
    // no digit.
    for (int i = 0; i < 20'000; ++i) {
        templateText += "2(lt)rt ";
        expected += "2*(0.5000)*0.2500 ";
    }
    EXPECT_EQ(substituteVariables(templateText), expected);
}

}  // namespace
