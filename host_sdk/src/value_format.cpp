#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "src/value_text.h"

// The number texts of the host's rule for values, apart from the parsing in
// value_text.cpp: the playground's WebAssembly build compiles this file too,
// and its C++ library has no floating-point to_chars, so floats go through
// fmt on every platform.
namespace host::value_text {

// fmt's shortest text, as "{}" writes it, without parsing a format string on
// every set.
std::string formatFloat(float value) {
    return fmt::to_string(value);
}

std::string formatInt(int value) {
    std::array<char, 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

int truncateToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double lowest = static_cast<double>(std::numeric_limits<int>::min());
    constexpr double highest = static_cast<double>(std::numeric_limits<int>::max());
    if (value <= lowest) {
        return std::numeric_limits<int>::min();
    }
    if (value >= highest) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(std::trunc(value));
}

}  // namespace host::value_text
