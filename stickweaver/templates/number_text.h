#pragma once

#include <optional>

#include "stickweaver/templates/text.h"

// Number text that comes out the same on every platform and under every
// locale: '.' is always the decimal point, and neither the C library's printf
// nor its strtod is involved.

namespace sw {

// Returns the nearest double to the longest prefix of run that reads as
// digits with an optional '.' and more digits, or '.' and digits ("1.5.2" is
// 1.5). Raises std::invalid_argument "invalid stod argument" when there is no
// such prefix, std::out_of_range "stod argument out of range" when the value
// exceeds a double or is non-zero but rounds to zero.
double parseDecimalNumber(TextView run);

enum class NumberTextError { None, Invalid, OutOfRange };
struct ParsedNumber {
    double value = 0.0;
    NumberTextError error = NumberTextError::None;
};
// parseDecimalNumber with the failure returned instead of raised. Raises nothing.
ParsedNumber readDecimalNumber(TextView run);

// Returns value as "%f" would: every integer digit, six rounded decimals (ties
// to even), "inf", "nan" with '-' for a set sign bit, and "-nan(ind)" for the
// processor's default NaN. Raises nothing but std::bad_alloc.
Text formatSixDecimals(double value);
// formatSixDecimals appended to out, whose capacity is reused.
void appendSixDecimals(double value, Text& out);

// Returns value rounded to four decimals (ties to even) as digits, '.' and
// four digits, never with a sign: -0 gives "0.0000". Meant for values that are
// not below zero; a negative one yields the text of its magnitude. Infinity
// gives "inf" and NaN "nan". Raises nothing but std::bad_alloc.
Text formatFourDecimals(double value);
// formatFourDecimals appended to out, whose capacity is reused.
void appendFourDecimals(double value, Text& out);

// Returns the float that the longest numeric prefix of text converts to, after
// leading white space: optional sign, then decimal digits with optional '.'
// and exponent, a hexadecimal number ("0x1.8p1"), or "inf", "infinity", "nan"
// in any letter case; the rest is ignored. Returns nullopt when nothing
// converts, when the value overflows a float, or when a non-zero number rounds
// to zero (a subnormal result converts normally). Raises nothing.
std::optional<float> parseLeadingFloat(TextView text);

}  // namespace sw
