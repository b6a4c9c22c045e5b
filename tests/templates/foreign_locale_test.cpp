// Under a user locale whose decimal point is ',' every text of the pipeline
// must stay exactly as in the "C" locale.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <sstream>
#include <string>

#include "stickweaver/templates/command_line.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/expression_evaluator.h"
#include "stickweaver/templates/number_text.h"
#include "stickweaver/templates/variable_substitution.h"

namespace {

class CommaDecimalPoint : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits, so a stream using this facet would print 1234 as "1.234".
    std::string do_grouping() const override { return "\3"; }
};

void expectLocaleIndependentTexts() {
    // These readings are global, so they are put back at the end for the tests that follow.
    const sw::ControllerReadings saved = sw::ControllerValues;
    sw::ControllerValues = sw::ControllerReadings{};
    sw::ControllerValues.lt = 128.0f / 255.0f;
    sw::ControllerValues.lslr = -0.5f;

    EXPECT_EQ(sw::substituteVariables("boost_power lt*2 lslr"), "boost_power 0.5020*2 ~0.5000");
    EXPECT_EQ(sw::evaluateCommandLine("cmd 0.1+0.2 ~1.5000 1/128"),
              "cmd 0.300000 -1.500000 0.007812");
    EXPECT_EQ(sw::evaluateCommandLine("cmd 2^127"),
              "cmd 170141183460469231731687303715884105728.000000");
    // Evaluation sees the four printed decimals, not the reading: 0.5020*2 is 1.004, whereas
    // 128/255*2 would print as 1.003922.
    EXPECT_EQ(sw::evaluateCommandLine(sw::substituteVariables("boost_power lt*2")),
              "boost_power 1.004000");
    // The comma is skipped and 5+1 remains; a conversion that followed the locale would read 1.5
    // and give 2.5.
    EXPECT_EQ(sw::evaluateExpression("1,5+1"), 6.0);
    EXPECT_EQ(sw::evaluateExpression("1.5+1"), 2.5);
    EXPECT_EQ(sw::formatSixDecimals(-1234.5), "-1234.500000");
    EXPECT_EQ(sw::formatFourDecimals(1234.5), "1234.5000");
    EXPECT_EQ(sw::parseLeadingFloat("1.5"), 1.5f);
    EXPECT_EQ(sw::parseLeadingFloat("1,5"), 1.0f);
    EXPECT_THROW(sw::parseDecimalNumber(std::string(400, '9')), std::out_of_range);

    sw::ControllerValues = saved;
}

TEST(ForeignLocale, CLocaleBaseline) {
    expectLocaleIndependentTexts();
}

TEST(ForeignLocale, GlobalCxxLocaleWithCommaDecimalPoint) {
    // The new locale owns the facet and frees it. It has no name, so the C library's locale stays
    // as it was and only the C++ side changes here.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimalPoint));
    // Must be made after the global locale is set, since a stream takes its locale when
    // constructed.
    std::ostringstream probe;
    probe << 1.5;
    const bool facetActive = probe.str() == "1,5";
    expectLocaleIndependentTexts();
    std::locale::global(previous);
    EXPECT_TRUE(facetActive) << "streams printed " << probe.str();
}

// Tries common names on Linux and Windows; a machine without any of them
// installed skips this half.
TEST(ForeignLocale, CLibraryLocaleWithCommaDecimalPoint) {
    const char* const candidates[] = {
        "de_DE.UTF-8",         "de_DE.utf8",         "fr_FR.UTF-8", "fr_FR.utf8",  "nl_NL.UTF-8",
        "es_ES.UTF-8",         "it_IT.UTF-8",        "ru_RU.UTF-8", "pt_BR.UTF-8", "de_DE",
        "German_Germany.1252", "French_France.1252", "de-DE",
    };
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* chosen = nullptr;
    for (const char* name : candidates) {
        if (std::setlocale(LC_ALL, name) != nullptr &&
            std::string(std::localeconv()->decimal_point) == ",") {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) {
        // A candidate may have been accepted without having ',' as its decimal point and would
        // otherwise stay set.
        std::setlocale(LC_ALL, previous.c_str());
        GTEST_SKIP() << "no locale with ',' as decimal point is installed";
    }
    char printed[32];
    // Records that printf itself writes the comma, so the checks below run under a locale that
    // would change a careless conversion.
    std::snprintf(printed, sizeof printed, "%.1f", 1.5);
    const std::string printfText = printed;
    expectLocaleIndependentTexts();
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(printfText, "1,5") << "locale " << chosen;
}

}  // namespace
