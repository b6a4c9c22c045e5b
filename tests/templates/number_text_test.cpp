#include "stickweaver/templates/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "failure_capture.h"

namespace {

using sw::formatFourDecimals;
using sw::formatSixDecimals;
using sw::parseDecimalNumber;
using sw::parseLeadingFloat;

const std::string kInvalid = "invalid stod argument";
const std::string kOutOfRange = "stod argument out of range";

double fromBits(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}

// "0." then zeroCount zeros then digits: smallFraction(2, "5") is "0.005".
std::string smallFraction(std::size_t zeroCount, const char* digits = "") {
    std::string text = "0.";
    text.append(zeroCount, '0');
    return text.append(digits);
}

// --- the evaluator's number conversion -----------------------------------

TEST(ParseDecimalNumber, ConvertsTheLongestDecimalPrefixExactly) {
    struct Case {
        std::string run;
        double expected;
    };
    const Case cases[] = {
        {"0", 0.0},
        {"7", 7.0},
        {"007", 7.0},
        {"5.", 5.0},
        {".5", 0.5},
        {"1.5.2", 1.5},
        {"12..5", 12.0},
        {"0.1", 0.1},
        {"123.456", 123.456},
        {"0.50196081399917602539", 0.50196081399917602539},
        // More digits than a double holds: rounded once, to nearest.
        {"9007199254740993", 9007199254740992.0},
        {"9007199254740995", 9007199254740996.0},
        // Subnormal values convert like any other.
        {smallFraction(309, "1"), 1e-310},
        {smallFraction(323, "49406564584124654"), std::numeric_limits<double>::denorm_min()},
        // A zero text is zero, however long.
        {smallFraction(399), 0.0},
        {std::string(500, '0'), 0.0},
        {"179769313486231570814527423731704356798070567525844996598917476803157260780028538760"
         "589558632766878171540458953514382464234321326889464182768467546703537516986049910576"
         "551282076245490090389328944075868508455133942304583236903222948165808559332123348274"
         "797826204144723168738177180919299881250404026184124858368",
         std::numeric_limits<double>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run.substr(0, 40));
        EXPECT_EQ(parseDecimalNumber(c.run), c.expected);
    }
}

TEST(ParseDecimalNumber, RaisesInvalidArgumentWithoutADigitInFront) {
    for (const std::string run : {"", ".", "..5", "..", "x1", "-1", "+1", " 1"}) {
        SCOPED_TRACE(run);
        EXPECT_EQ(failureOf([&] { parseDecimalNumber(run); }),
                  (Failure{"std::invalid_argument", kInvalid}));
    }
}

TEST(ParseDecimalNumber, RaisesOutOfRangeBeyondADoubleAndForNonZeroThatRoundsToZero) {
    const std::string cases[] = {
        std::string(400, '9'),
        std::string("1").append(309, '0'),
        smallFraction(399, "1"),
        // Just below and exactly at half the smallest subnormal: rounds to 0.
        smallFraction(323, "24703282292062327"),
        smallFraction(
            323, "247032822920623272088284396434110686182529901307162382212792841250337753635"),
    };
    for (const std::string& run : cases) {
        SCOPED_TRACE(run.substr(0, 40));
        EXPECT_EQ(failureOf([&] { parseDecimalNumber(run); }),
                  (Failure{"std::out_of_range", kOutOfRange}));
    }
}

// Short texts take a shortcut past the general conversion; whatever the
// rounding mode the game runs with, both must give the same double.
TEST(ParseDecimalNumber, AgreesWithTheGeneralConversionUnderEveryRoundingMode) {
    for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(std::fesetround(mode), 0);
        std::mt19937_64 random(1215);
        for (int i = 0; i < 20'000; ++i) {
            const auto digitCount = static_cast<std::size_t>(random() % 26) + 1;
            std::string text;
            for (std::size_t d = 0; d < digitCount; ++d) {
                text.push_back(static_cast<char>('0' + random() % 10));
            }
            text.insert(static_cast<std::size_t>(random() % (digitCount + 1)), ".");
            double expected = 0.0;
            std::from_chars(text.data(), text.data() + text.size(), expected,
                            std::chars_format::fixed);
            const double parsed = parseDecimalNumber(text);
            if (parsed != expected) {
                std::fesetround(FE_TONEAREST);
                FAIL() << text;
            }
        }
    }
    std::fesetround(FE_TONEAREST);
}

// --- "%f" -----------------------------------------------------------------

TEST(FormatSixDecimals, PrintsEveryDigitAndRoundsTiesToEven) {
    struct Case {
        double value;
        std::string expected;
    };
    const Case cases[] = {
        {0.0, "0.000000"},
        {-0.0, "-0.000000"},
        {1.0, "1.000000"},
        {-0.5, "-0.500000"},
        {10.0 / 3.0, "3.333333"},
        {0.1 + 0.2, "0.300000"},
        {static_cast<double>(128.0f / 255.0f), "0.501961"},
        {-1.0 / 32768.0, "-0.000031"},
        // Exact ties at the seventh decimal go to the even digit.
        {1.0 / 128.0, "0.007812"},
        {3.0 / 128.0, "0.023438"},
        {5.0 / 128.0, "0.039062"},
        {-3.0 / 128.0, "-0.023438"},
        // Not ties: the doubles nearest these lie above and below the tie.
        {0.0000015, "0.000002"},
        {0.0000005, "0.000000"},
        {1e-7, "0.000000"},
        {-1e-7, "-0.000000"},
        // Single-precision steps survive the widening.
        {static_cast<double>(1234.5678f), "1234.567749"},
        {static_cast<double>(16777217.0f), "16777216.000000"},
        {1e22, "10000000000000000000000.000000"},
        {std::ldexp(1.0, 127), "170141183460469231731687303715884105728.000000"},
        {static_cast<double>(std::numeric_limits<float>::max()),
         "340282346638528859811704183484516925440.000000"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {fromBits(0x7FF8'0000'0000'0000u), "nan"},
        {fromBits(0x7FF0'0000'0000'0001u), "nan"},
        {fromBits(0x7FFF'FFFF'FFFF'FFFFu), "nan"},
        {fromBits(0xFFF8'0000'0000'0001u), "-nan"},
        {fromBits(0xFFF4'0000'0000'0000u), "-nan"},
        {fromBits(0xFFF8'0000'0000'0000u), "-nan(ind)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatSixDecimals(c.value), c.expected);
    }
}

TEST(FormatSixDecimals, LargestDoubleIsNotCut) {
    const std::string text = formatSixDecimals(std::numeric_limits<double>::max());
    EXPECT_EQ(text.size(), 309u + 7u);
    EXPECT_EQ(text.substr(0, 20), "17976931348623157081");
    EXPECT_EQ(text.substr(text.size() - 13), "858368.000000");
    EXPECT_EQ(formatSixDecimals(-std::numeric_limits<double>::max()),
              std::string("-").append(text));
}

// --- four decimals ----------------------------------------------------------

TEST(FormatFourDecimals, RoundsTheWidenedValueTiesToEvenWithoutSign) {
    struct Case {
        float value;
        std::string expected;
    };
    const Case cases[] = {
        {0.0f, "0.0000"},
        {-0.0f, "0.0000"},
        {0.5f, "0.5000"},
        {1.0f, "1.0000"},
        {128.0f / 255.0f, "0.5020"},
        {1.0f / 255.0f, "0.0039"},
        {0.25f, "0.2500"},
        // Exact ties at the fifth decimal.
        {0.03125f, "0.0312"},
        {0.09375f, "0.0938"},
        {0.15625f, "0.1562"},
        // The float nearest 0.00035 lies below it: rounding its exact value
        // gives 0.0003, rounding the short text "0.00035" would give 0.0004.
        {0.00035f, "0.0003"},
        {0.00015f, "0.0002"},
        {1.0f / 32768.0f, "0.0000"},
        {12345.678f, "12345.6777"},
        // Magnitude only: the caller writes the '~'.
        {-0.25f, "0.2500"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatFourDecimals(static_cast<double>(c.value)), c.expected);
    }
}

// --- the fast path of both -----------------------------------------------------

// The general conversion, as reference for the shortcut taken for values
// that scale to a whole number exactly.
std::string referenceFixed(double value, int decimals) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

// Floats spread over every exponent, the ties at the fifth and seventh
// decimal, and doubles whose low bits rule the shortcut out.
std::vector<double> valuesAcrossTheRange() {
    std::vector<double> values;
    for (std::uint64_t bits = 0; bits <= 0xFFFF'FFFFu; bits += 65'521) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    for (int k = 0; k < 4096; ++k) {
        values.push_back(k / 128.0);  // ties at the seventh decimal
        values.push_back(k / 32.0);   // ties at the fifth decimal
        values.push_back(-(k / 128.0));
    }
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 20'000; ++i) {
        values.push_back(std::uniform_real_distribution<double>(-2e9, 2e9)(random));
        values.push_back(std::uniform_real_distribution<double>(-1.0, 1.0)(random));
    }
    // Past 1e9 the shortcut is not taken: ties there go the general way.
    for (int exponent = 30; exponent <= 46; ++exponent) {
        for (int k = 0; k < 64; ++k) {
            const double whole = std::ldexp(1.0, exponent) + 977.0 * k;
            values.push_back(whole + (2 * k + 1) / 128.0);
            values.push_back(-(whole + (2 * k + 1) / 32.0));
        }
    }
    values.push_back(999'999'999.99999988);
    values.push_back(1e9);
    values.push_back(-0.0);
    return values;
}

TEST(FixedDecimals, AgreeWithTheGeneralConversionEverywhere) {
    for (const double value : valuesAcrossTheRange()) {
        SCOPED_TRACE(referenceFixed(value, 20));
        ASSERT_EQ(formatSixDecimals(value), referenceFixed(value, 6));
        ASSERT_EQ(formatFourDecimals(value), referenceFixed(std::fabs(value), 4));
    }
}

// The game may run with another rounding mode; a tie still goes to even.
TEST(FixedDecimals, TiesGoToEvenUnderEveryRoundingMode) {
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(std::fesetround(mode), 0);
        EXPECT_EQ(formatSixDecimals(1.0 / 128), "0.007812");
        EXPECT_EQ(formatSixDecimals(3.0 / 128), "0.023438");
        EXPECT_EQ(formatSixDecimals(-3.0 / 128), "-0.023438");
        EXPECT_EQ(formatFourDecimals(1.0 / 32), "0.0312");
        EXPECT_EQ(formatFourDecimals(3.0 / 32), "0.0938");
    }
    std::fesetround(FE_TONEAREST);
}

// --- the direct set's conversion ----------------------------------------------

struct FloatCase {
    std::string text;
    float expected;
};

void expectSameFloat(std::optional<float> actual, float expected) {
    ASSERT_TRUE(actual.has_value());
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(*actual));
        EXPECT_EQ(std::signbit(*actual), std::signbit(expected));
    } else {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*actual), std::bit_cast<std::uint32_t>(expected))
            << *actual << " vs " << expected;
    }
}

TEST(ParseLeadingFloat, ConvertsTheLongestNumericPrefix) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const FloatCase cases[] = {
        {"1.004000", 1.004f},
        {"0.5000x", 0.5f},
        {" \t\n\v\f\r0.25", 0.25f},
        {"-2.5", -2.5f},
        {"+3", 3.0f},
        {"-0", -0.0f},
        {"5.", 5.0f},
        {".5", 0.5f},
        {"1,5", 1.0f},
        {"1e3", 1000.0f},
        {"2E-2", 0.02f},
        {"1e", 1.0f},
        {"1e+", 1.0f},
        {"1e+x", 1.0f},
        {"0x1.8p1", 3.0f},
        {"0X.8", 0.5f},
        {"-0x10", -16.0f},
        {"0x1P-2", 0.25f},
        {"0x1p", 1.0f},
        // Half a step above 1 is a tie, and ties go to even; any non-zero
        // digit after the tie, however far out, rounds up.
        {"0x1.000001", 1.0f},
        {"0x1.000003", 1.0f + 0x1p-22f},
        {"0x1.0000010000000000000001", 1.0f + 0x1p-23f},
        {"0x1000001000000000000000.0001p-84", 1.0f + 0x1p-23f},
        // A sign after another is no exponent: the number ends before the 'p'.
        {"0x1p+-5", 1.0f},
        {"0x.8P+-1", 0.5f},
        {"0x1p-+5", 1.0f},
        {"0x", 0.0f},
        {"0xg", 0.0f},
        {"0x.", 0.0f},
        {"inf", inf},
        {"-Infinity", -inf},
        {"INFINITE", inf},
        {"infx", inf},
        {"nan", nan},
        {"NaN(123)x", nan},
        {"-nan", -nan},
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"3.40282356e38", std::numeric_limits<float>::max()},
        // Subnormal results convert normally.
        {"1e-40", 1e-40f},
        {"0x1p-149", std::numeric_limits<float>::denorm_min()},
        // Just above half the smallest subnormal: rounds up, not to zero.
        {"0x1.000001p-150", std::numeric_limits<float>::denorm_min()},
        {"0.7006493e-45", std::numeric_limits<float>::denorm_min()},
        {"0e-999", 0.0f},
        {"0.000", 0.0f},
        {"16777217", 16777216.0f},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.text);
        expectSameFloat(parseLeadingFloat(c.text), c.expected);
    }
}

// Random texts of the shapes that decide rounding: runs of '0', the digit
// at half a step ('8' or '5') and the largest digit, long enough to be cut
// off, with exponents that reach past both ends of the float range.
std::string randomDigits(std::mt19937_64& random, const char* alphabet, std::size_t count) {
    const std::string_view letters(alphabet);
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) {
        digits.push_back(letters[random() % letters.size()]);
    }
    return digits;
}

// The standard conversion as the reference, a failure of it meaning nullopt.
std::optional<float> standardConversion(const std::string& number, std::chars_format format) {
    float value = 0.0f;
    const auto result =
        std::from_chars(number.data(), number.data() + number.size(), value, format);
    if (result.ec != std::errc{}) {
        return std::nullopt;
    }
    return value;
}

void expectSameConversion(const std::string& text, std::optional<float> expected) {
    SCOPED_TRACE(text);
    const std::optional<float> actual = parseLeadingFloat(text);
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (expected) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(*actual), std::bit_cast<std::uint32_t>(*expected));
    }
}

// One kind of random number text: a leading digit, then up to moreDigits
// from the rest, a point somewhere, and an exponent from lowestExponent on.
struct RandomNumberShape {
    std::chars_format format;
    const char* prefix;
    const char* leadingDigits;
    const char* otherDigits;
    std::uint64_t moreDigits;
    const char* exponentMark;
    long lowestExponent;
    std::uint64_t exponentCount;
};

TEST(ParseLeadingFloat, AgreesWithTheStandardConversionAtEverySize) {
    const RandomNumberShape shapes[] = {
        {std::chars_format::hex, "0x", "123456789abcdef", "0000888ffff1", 30, "p", -280, 420},
        {std::chars_format::general, "", "123456789", "000005559991234", 24, "e", -75, 120},
    };
    std::mt19937_64 random(20261216);
    for (const RandomNumberShape& shape : shapes) {
        for (int i = 0; i < 60'000; ++i) {
            std::string digits = randomDigits(random, shape.leadingDigits, 1);
            digits += randomDigits(random, shape.otherDigits, random() % shape.moreDigits);
            digits.insert(random() % (digits.size() + 1), ".");
            const long exponent =
                shape.lowestExponent + static_cast<long>(random() % shape.exponentCount);
            const std::string number = digits + shape.exponentMark + std::to_string(exponent);
            expectSameConversion(shape.prefix + number, standardConversion(number, shape.format));
        }
    }
}

TEST(ParseLeadingFloat, FailsWithoutANumberOrOutsideTheFloatRange) {
    const std::string cases[] = {
        "",
        "   ",
        "x1",
        "+-5",
        "--5",
        "-+5",
        "- 5",
        ".",
        ".e5",
        "e5",
        "in",
        "na",
        "\xA0"
        "5",
        // Overflow.
        "1e39",
        "-1e39",
        "3.4028236e38",
        "0x1p128",
        std::string(400, '9'),
        // Non-zero texts that round to zero.
        "1e-46",
        "0.7e-45",
        "0x1p-150",
        "-1e-50",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseLeadingFloat(text).has_value());
    }
}

}  // namespace
