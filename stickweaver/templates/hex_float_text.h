#pragma once

#include <optional>
#include <string_view>

// The hexadecimal numbers that a direct set's value may be written in, read
// as strtof reads them in the "C" locale.

namespace sw {

// Returns the float nearest (ties to even) the hexadecimal number at the
// start of digits, the text after "0x": hexadecimal digits with an optional
// '.' and more, then an optional binary exponent 'p' or 'P' with an optional
// sign and decimal digits, taken only when it has a digit ("1p+-5" is 1).
// Returns nullopt when the value overflows a float or, not zero, rounds to
// zero; a subnormal result converts normally. Raises nothing.
std::optional<float> readHexFloat(std::string_view digits);

}  // namespace sw
