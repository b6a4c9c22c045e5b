#include "stickweaver/templates/number_text.h"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "stickweaver/templates/bit_pattern.h"
#include "stickweaver/templates/hex_float_text.h"

namespace sw {

// The quiet NaN that x86 arithmetic produces for invalid operations such as
// inf - inf: sign bit and top fraction bit set. The Windows C runtime prints
// it as "-nan(ind)", and the texts here follow that on every platform.
static constexpr std::uint64_t kDefaultNanBits = 0xFFF8'0000'0000'0000u;

static bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

static bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The white space that strtof skips in the "C" locale.
static bool isBlankSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// How many digits come from `from` on.
static std::size_t countDigits(TextView text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end - from;
}

// Whether a digit other than '0' comes before any exponent: a number text
// that converts to zero although this holds has underflowed.
static bool hasNonZeroDigit(TextView number) {
    for (const char c : number) {
        if (c == 'e' || c == 'E') {
            return false;
        }
        if (c >= '1' && c <= '9') {
            return true;
        }
    }
    return false;
}

// Length of the longest prefix shaped "digits[.digits]" or ".digits"; 0 if none.
static std::size_t decimalPrefixLength(TextView run) {
    const std::size_t integerDigits = countDigits(run, 0);
    if (integerDigits == run.size() || run[integerDigits] != '.') {
        return integerDigits;
    }
    const std::size_t fractionDigits = countDigits(run, integerDigits + 1);
    if (integerDigits == 0 && fractionDigits == 0) {
        return 0;
    }
    return integerDigits + 1 + fractionDigits;
}

// Powers of ten that a double holds exactly.
static constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// The numbers of templates ("0.5020", "250", "1.5") have few digits. When
// their digits make a whole number up to 2^53 and the point stands at most 22
// places from the end, the whole number and the power of ten are exact
// doubles, and one division rounds their quotient to the nearest double: the
// same step the general conversion takes for such texts, without its setup.
static std::optional<double> exactQuotient(TextView number) {
    constexpr std::size_t kMostDigits = 19;  // 10^19 - 1 still fits 64 bits
    std::uint64_t digits = 0;
    std::size_t digitCount = 0;
    std::size_t fractionDigits = 0;
    bool afterPoint = false;
    for (const char c : number) {
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (++digitCount > kMostDigits) {
            return std::nullopt;
        }
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        fractionDigits += afterPoint ? 1 : 0;
    }
    if (digits > (std::uint64_t{1} << 53) || fractionDigits >= kExactPowersOfTen.size()) {
        return std::nullopt;
    }
    return static_cast<double>(digits) / kExactPowersOfTen[fractionDigits];
}

ParsedNumber readDecimalNumber(TextView run) {
    const std::size_t length = decimalPrefixLength(run);
    if (length == 0) {
        return {0.0, NumberTextError::Invalid};
    }
    if (const std::optional<double> quotient = exactQuotient(run.substr(0, length))) {
        return {*quotient, NumberTextError::None};
    }
    // fast_float rounds correctly whatever the rounding mode, converts
    // subnormals, and gives infinity for an overflow and zero for a non-zero
    // text that rounds to zero, without saying so.
    double value = 0.0;
    const auto result =
        fast_float::from_chars(run.data(), run.data() + length, value, fast_float::fixed);
    if (result.ec != std::errc{} || result.ptr != run.data() + length) {
        return {0.0, NumberTextError::Invalid};
    }
    if (std::isinf(value) || (value == 0.0 && hasNonZeroDigit(run.substr(0, length)))) {
        return {0.0, NumberTextError::OutOfRange};
    }
    return {value, NumberTextError::None};
}

double parseDecimalNumber(TextView run) {
    const ParsedNumber number = readDecimalNumber(run);
    if (number.error == NumberTextError::OutOfRange) {
        throw std::out_of_range("stod argument out of range");
    }
    if (number.error == NumberTextError::Invalid) {
        throw std::invalid_argument("invalid stod argument");
    }
    return number.value;
}

static TextView nanText(double value) {
    if (bitPattern<std::uint64_t>(value) == kDefaultNanBits) {
        return "-nan(ind)";
    }
    return std::signbit(value) ? "-nan" : "nan";
}

// 5^6 = 15625 < 2^14: a double whose low 14 significand bits are clear keeps
// every bit when multiplied by 10^6 or 10^4, and every widened float is such a
// double. Below kExactScaleLimit the product is also a whole number of at most
// 53 bits, so rounding it to an integer is the exact decimal rounding.
static constexpr std::uint64_t kLowSignificandBits = (std::uint64_t{1} << 14) - 1;
static constexpr double kExactScaleLimit = 1e9;

static bool scalesExactly(double magnitude) {
    return magnitude < kExactScaleLimit &&
           (bitPattern<std::uint64_t>(magnitude) & kLowSignificandBits) == 0;
}

// Rounds half to even by hand, so the text never depends on the rounding mode
// that the game may have set.
static std::uint64_t roundedToInteger(double scaled) {
    auto whole = static_cast<std::uint64_t>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    if (fraction > 0.5 || (fraction == 0.5 && (whole & 1u) != 0)) {
        ++whole;
    }
    return whole;
}

// "00" to "99", so the digits are written two at a time.
static constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}();

// Writes the last `count` digits of value (an even count) in front of end.
static char* writeDigitPairs(std::uint64_t& value, int count, char* end) {
    for (int pair = 0; pair < count / 2; ++pair) {
        end -= 2;
        std::copy_n(&kDigitPairs[2 * (value % 100)], 2, end);
        value /= 100;
    }
    return end;
}

// The common case without the general conversion's machinery: a finite magnitude that
// scalesExactly, with decimals of 4 or 6. Digits are written from the last.
static void appendScaledFixed(double magnitude, int decimals, Text& out) {
    const double scale = decimals == 4 ? 1e4 : 1e6;
    std::uint64_t rounded = roundedToInteger(magnitude * scale);
    std::array<char, 32> buffer{};
    char* const end = buffer.data() + buffer.size();
    char* first = writeDigitPairs(rounded, decimals, end);
    *--first = '.';
    do {
        *--first = static_cast<char>('0' + rounded % 10);
        rounded /= 10;
    } while (rounded != 0);
    out.append(first, end);
}

// Finite values only. fmt, like "%f" in the "C" locale, rounds the exact
// binary value, ties to even, with integer arithmetic that no rounding mode
// or locale touches; unlike to_chars it exists on every platform we build.
static void appendFixed(double value, int decimals, Text& out) {
    if (scalesExactly(std::fabs(value))) {
        if (std::signbit(value)) {
            out.push_back('-');
        }
        appendScaledFixed(std::fabs(value), decimals, out);
        return;
    }
    fmt::format_to(std::back_inserter(out), "{:.{}f}", value, decimals);
}

void appendSixDecimals(double value, Text& out) {
    if (std::isnan(value)) {
        out += nanText(value);
    } else if (std::isinf(value)) {
        out += value < 0.0 ? "-inf" : "inf";
    } else {
        appendFixed(value, 6, out);
    }
}

Text formatSixDecimals(double value) {
    Text text;
    appendSixDecimals(value, text);
    return text;
}

void appendFourDecimals(double value, Text& out) {
    const double magnitude = std::fabs(value);
    if (std::isnan(magnitude)) {
        out += "nan";
    } else if (std::isinf(magnitude)) {
        out += "inf";
    } else {
        appendFixed(magnitude, 4, out);
    }
}

Text formatFourDecimals(double value) {
    Text text;
    appendFourDecimals(value, text);
    return text;
}

// "0x" followed by a hexadecimal digit, or by '.' and one: strtof reads such a
// text as a hexadecimal number and anything else after "0" as plain decimal 0.
static bool startsHexNumber(TextView text) {
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
        return false;
    }
    return isHexDigit(text[2]) || (text[2] == '.' && text.size() > 3 && isHexDigit(text[3]));
}

// A decimal number with optional exponent, or "inf", "infinity", "nan" in any
// letter case; nullopt when none converts or the value is out of range.
static std::optional<float> readDecimalFloat(TextView number) {
    float value = 0.0f;
    const auto result = fast_float::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc{}) {
        return std::nullopt;
    }
    // Digits that give infinity or, not all zero, give zero are out of range.
    if (isDigit(number.front()) || number.front() == '.') {
        const auto length = static_cast<std::size_t>(result.ptr - number.data());
        if (std::isinf(value) || (value == 0.0f && hasNonZeroDigit(number.substr(0, length)))) {
            return std::nullopt;
        }
    }
    return value;
}

std::optional<float> parseLeadingFloat(TextView text) {
    std::size_t position = 0;
    while (position < text.size() && isBlankSpace(text[position])) {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    const TextView number = text.substr(position);
    // fast_float takes a '-' of its own; a second sign must not convert.
    if (number.empty() || number.front() == '-') {
        return std::nullopt;
    }
    const std::optional<float> magnitude =
        startsHexNumber(number)
            ? readHexFloat(std::string_view(number.data() + 2, number.size() - 2))
            : readDecimalFloat(number);
    if (!magnitude) {
        return std::nullopt;
    }
    return negative ? -*magnitude : *magnitude;
}

}  // namespace sw
