#pragma once

#include <string>
#include <string_view>

// Conversions between a console variable's text and numbers. They never
// depend on the process locale: '.' is always the decimal point.
namespace host::value_text {

enum class NumberStatus { Ok, NotANumber, OutOfRange, NotFinite };

struct ParsedNumber {
    NumberStatus status = NumberStatus::NotANumber;
    double value = 0.0;
};

// The whole text must be one decimal number (an optional leading '+' is
// allowed, exponents are); anything else, blanks included, is not a number.
ParsedNumber parseNumber(std::string_view text);

// As parseNumber, but also for the range of a single-precision number.
ParsedNumber parseFloat(std::string_view text);

// "true" and "false" in any letter case, or a number (non-zero is true).
ParsedNumber parseBoolNumber(std::string_view text);

// Shortest text that reads back as the same float, so 1.004f gives "1.004";
// fixed from 1e-4 up to 1e16, with an exponent outside ("1e-05", "1e+16").
// The playground builds this too (value_format.cpp), so it writes numbers as
// the host does.
std::string formatFloat(float value);
std::string formatInt(int value);

// Drops the fraction (toward zero) and saturates at the ends of int; NaN gives 0.
int truncateToInt(double value);

// How a bound int or bool sees a variable's text; text that is no number gives 0 / false.
int textAsInt(std::string_view text);
bool textAsBool(std::string_view text);

}  // namespace host::value_text
