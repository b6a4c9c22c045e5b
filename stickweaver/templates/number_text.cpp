#include "stickweaver/templates/number_text.h"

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

static std::size_t countDigits(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end - from;
}

// Length of the longest prefix shaped "digits[.digits]" or ".digits"; 0 if none.
static std::size_t decimalPrefixLength(std::string_view run) {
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

double parseDecimalNumber(std::string_view run) {
    const std::size_t length = decimalPrefixLength(run);
    if (length == 0) {
        throw std::invalid_argument("invalid stod argument");
    }
    // from_chars reports both an overflow and a non-zero text that rounds to
    // zero as result_out_of_range, and converts subnormals without complaint.
    double value = 0.0;
    const auto result =
        std::from_chars(run.data(), run.data() + length, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        throw std::out_of_range("stod argument out of range");
    }
    if (result.ec != std::errc{} || result.ptr != run.data() + length) {
        throw std::invalid_argument("invalid stod argument");
    }
    return value;
}

static std::string nanText(double value) {
    if (std::bit_cast<std::uint64_t>(value) == kDefaultNanBits) {
        return "-nan(ind)";
    }
    return std::signbit(value) ? "-nan" : "nan";
}

// Finite values only. to_chars rounds the exact binary value, ties to even.
static std::string fixedText(double value, int decimals) {
    std::array<char, kLongestFixedText> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc{}) {
        throw std::length_error("number text longer than any double needs");
    }
    return std::string(buffer.data(), result.ptr);
}

std::string formatSixDecimals(double value) {
    if (std::isnan(value)) {
        return nanText(value);
    }
    if (std::isinf(value)) {
        return value < 0.0 ? "-inf" : "inf";
    }
    return fixedText(value, 6);
}

std::string formatFourDecimals(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    const double magnitude = std::fabs(value);
    if (std::isinf(magnitude)) {
        return "inf";
    }
    return fixedText(magnitude, 4);
}

// "0x" followed by a hexadecimal digit, or by '.' and one: strtof reads such a
// text as a hexadecimal number and anything else after "0" as plain decimal 0.
static bool startsHexNumber(std::string_view text) {
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
        return false;
    }
    return isHexDigit(text[2]) || (text[2] == '.' && text.size() > 3 && isHexDigit(text[3]));
}

static std::size_t countHexDigits(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && isHexDigit(text[end])) {
        ++end;
    }
    return end - from;
}

// The hexadecimal number at the start of digits (the text after "0x"), with
// its exponent only when one is well formed. libstdc++'s from_chars reads
// "1p+-5" as 2 to the -5, where strtof stops before the 'p' and gives 1.
static std::string_view hexNumberPrefix(std::string_view digits) {
    std::size_t end = countHexDigits(digits, 0);
    if (end < digits.size() && digits[end] == '.') {
        end += 1 + countHexDigits(digits, end + 1);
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

std::optional<float> parseLeadingFloat(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size() && isBlankSpace(text[position])) {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    std::string_view number = text.substr(position);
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
