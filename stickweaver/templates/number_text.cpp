#include "stickweaver/templates/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace sw {

// The quiet NaN that x86 arithmetic produces for invalid operations such as
// inf - inf: sign bit and top fraction bit set. The Windows C runtime prints
// it as "-nan(ind)", and the texts here follow that on every platform.
static constexpr std::uint64_t kDefaultNanBits = 0xFFF8'0000'0000'0000u;

// Sign, every integer digit a double can have, '.', and up to six decimals.
static constexpr std::size_t kLongestFixedText =
    1 + std::numeric_limits<double>::max_exponent10 + 1 + 1 + 6;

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

// How many bytes from `from` on pass isDigitOfKind (decimal or hexadecimal).
static std::size_t countDigits(TextView text, std::size_t from,
                               bool (*isDigitOfKind)(char) = isDigit) {
    std::size_t end = from;
    while (end < text.size() && isDigitOfKind(text[end])) {
        ++end;
    }
    return end - from;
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
    // from_chars reports both an overflow and a non-zero text that rounds to
    // zero as result_out_of_range, and converts subnormals without complaint.
    double value = 0.0;
    const auto result =
        std::from_chars(run.data(), run.data() + length, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        return {0.0, NumberTextError::OutOfRange};
    }
    if (result.ec != std::errc{} || result.ptr != run.data() + length) {
        return {0.0, NumberTextError::Invalid};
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
    if (std::bit_cast<std::uint64_t>(value) == kDefaultNanBits) {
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
           (std::bit_cast<std::uint64_t>(magnitude) & kLowSignificandBits) == 0;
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

// The common case without to_chars' general machinery: a finite magnitude that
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

// Finite values only. to_chars rounds the exact binary value, ties to even.
static void appendFixed(double value, int decimals, Text& out) {
    if (scalesExactly(std::fabs(value))) {
        if (std::signbit(value)) {
            out.push_back('-');
        }
        appendScaledFixed(std::fabs(value), decimals, out);
        return;
    }
    std::array<char, kLongestFixedText> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc{}) {
        throw std::length_error("number text longer than any double needs");
    }
    out.append(buffer.data(), result.ptr);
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

// The hexadecimal number at the start of digits (the text after "0x"), with
// its exponent only when one is well formed. libstdc++'s from_chars reads
// "1p+-5" as 2 to the -5, where strtof stops before the 'p' and gives 1.
static TextView hexNumberPrefix(TextView digits) {
    std::size_t end = countDigits(digits, 0, isHexDigit);
    if (end < digits.size() && digits[end] == '.') {
        end += 1 + countDigits(digits, end + 1, isHexDigit);
    }
    if (end == digits.size() || (digits[end] != 'p' && digits[end] != 'P')) {
        return digits.substr(0, end);
    }
    std::size_t exponent = end + 1;
    if (exponent < digits.size() && (digits[exponent] == '+' || digits[exponent] == '-')) {
        ++exponent;
    }
    const std::size_t exponentDigits = countDigits(digits, exponent);
    return digits.substr(0, exponentDigits > 0 ? exponent + exponentDigits : end);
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
    TextView number = text.substr(position);
    // from_chars takes a '-' of its own; a second sign must not convert.
    if (number.empty() || number.front() == '-') {
        return std::nullopt;
    }
    auto format = std::chars_format::general;
    if (startsHexNumber(number)) {
        number = hexNumberPrefix(number.substr(2));
        format = std::chars_format::hex;
    }
    float value = 0.0f;
    const auto result =
        std::from_chars(number.data(), number.data() + number.size(), value, format);
    if (result.ec != std::errc{}) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace sw
