#include "stickweaver/templates/hex_float_text.h"

#include <algorithm>
#include <cstdint>

#include "stickweaver/templates/bit_pattern.h"

namespace sw {

namespace {

// A float's significand holds 24 bits with the hidden one; normal floats have
// exponents from -126 to 127.
constexpr std::int64_t kSignificandBits = 24;
constexpr std::int64_t kMinNormalExponent = -126;
constexpr std::int64_t kMaxExponent = 127;
constexpr std::uint64_t kInfinityBits = 0x7F80'0000u;

// A written exponent is read up to here: far past any float, and small enough
// that adding the scale of the digits cannot overflow.
constexpr std::int64_t kExponentCap = std::int64_t{1} << 40;

// The digit's value, or -1 for a byte that is no hexadecimal digit.
int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number read so far as significand * 2^exponent. Digits past the first
// sixty bits only tell whether something non-zero was cut off, which is all
// that rounding needs of them.
struct BinaryNumber {
    std::uint64_t significand = 0;
    std::int64_t exponent = 0;
    bool cutOffNonZero = false;
};

// Reads the hexadecimal digits from position on, before or after the point;
// returns where they end.
std::size_t readHexDigits(std::string_view text, std::size_t position, bool afterPoint,
                          BinaryNumber& number) {
    constexpr std::uint64_t kRoomForADigit = std::uint64_t{1} << 60;
    for (; position < text.size(); ++position) {
        const int digit = hexDigitValue(text[position]);
        if (digit < 0) {
            break;
        }
        if (number.significand < kRoomForADigit) {
            number.significand = number.significand * 16 + static_cast<std::uint64_t>(digit);
            number.exponent -= afterPoint ? 4 : 0;
        } else {
            number.cutOffNonZero = number.cutOffNonZero || digit != 0;
            number.exponent += afterPoint ? 0 : 4;
        }
    }
    return position;
}

// The binary exponent written from position on, or 0 when there is none or
// it has no digit (then the 'p' is no part of the number).
std::int64_t readBinaryExponent(std::string_view text, std::size_t position) {
    if (position >= text.size() || (text[position] != 'p' && text[position] != 'P')) {
        return 0;
    }
    ++position;
    const bool negative = position < text.size() && text[position] == '-';
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        ++position;
    }
    std::int64_t exponent = 0;
    for (; position < text.size() && isDecimalDigit(text[position]); ++position) {
        exponent = std::min(exponent * 10 + (text[position] - '0'), kExponentCap);
    }
    return negative ? -exponent : exponent;
}

// The place of the highest set bit of a non-zero value.
std::int64_t highestBit(std::uint64_t value) {
    std::int64_t bit = 63;
    while ((value >> bit) == 0) {
        --bit;
    }
    return bit;
}

// significand / 2^drop rounded to the nearest whole number, ties to even,
// with cutOffNonZero standing for something below the last bit. Integer
// arithmetic only, so no rounding mode can change it.
std::uint64_t roundedShift(std::uint64_t significand, std::int64_t drop, bool cutOffNonZero) {
    if (drop <= 0) {
        return significand << -drop;
    }
    if (drop > 64) {
        return 0;  // below 2^64, which is at most half a step
    }
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    // (half << 1) - 1 keeps every bit when drop is 64: the shift wraps to 0.
    const std::uint64_t dropped = significand & ((half << 1) - 1);
    const std::uint64_t kept = drop == 64 ? 0 : significand >> drop;
    const bool up = dropped > half || (dropped == half && (cutOffNonZero || (kept & 1) != 0));
    return kept + (up ? 1 : 0);
}

}  // namespace

std::optional<float> readHexFloat(std::string_view digits) {
    BinaryNumber number;
    std::size_t end = readHexDigits(digits, 0, false, number);
    if (end < digits.size() && digits[end] == '.') {
        end = readHexDigits(digits, end + 1, true, number);
    }
    number.exponent += readBinaryExponent(digits, end);
    if (number.significand == 0) {
        return 0.0f;
    }
    // The value lies in [2^top, 2^(top+1)); a float's step there is
    // 2^(top-23), and 2^-149 throughout the subnormal range.
    const std::int64_t top = highestBit(number.significand) + number.exponent;
    if (top > kMaxExponent) {
        return std::nullopt;
    }
    const std::int64_t stepExponent = std::max(top, kMinNormalExponent) - (kSignificandBits - 1);
    const std::uint64_t steps =
        roundedShift(number.significand, stepExponent - number.exponent, number.cutOffNonZero);
    if (steps == 0) {
        return std::nullopt;
    }
    // A normal float's steps include the hidden bit, which this field sits
    // one below; a carry out of the significand so raises the exponent, and
    // a subnormal rounding up to 2^-126 becomes the smallest normal float.
    const std::int64_t fieldBelow = top >= kMinNormalExponent ? top - kMinNormalExponent : 0;
    const std::uint64_t bits =
        (static_cast<std::uint64_t>(fieldBelow) << (kSignificandBits - 1)) + steps;
    if (bits >= kInfinityBits) {
        return std::nullopt;
    }
    return bitPattern<float>(static_cast<std::uint32_t>(bits));
}

}  // namespace sw
