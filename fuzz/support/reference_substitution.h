#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

// A second, deliberately plain substitution that shares no code with the
// module's: it edits two texts in place step by step, formats numbers with
// the C library's printf, and keeps its own table. The fuzzer holds the
// module's substitution to it, so a faster rewrite cannot drift unnoticed.
namespace reference {

// The fifteen variable names in the order the controller publishes them.
inline constexpr std::array<std::string_view, 15> kVariableNames = {
    "lt",     "rt",     "bt",      "lsup", "lsdown", "lsleft", "lsright", "rsup",
    "rsdown", "rsleft", "rsright", "lsud", "rsud",   "lslr",   "rslr",
};

// Name to value; std::map orders the names byte by byte, which is the order
// in which they are substituted.
using VariableValues = std::map<std::string, float>;

// The text a value stands as: '~' and the magnitude for a value below zero,
// otherwise the value; four decimals, no sign, '.' as decimal point.
std::string numberText(float value);

// The template with every name replaced and the implied '*' made explicit.
std::string substituteVariables(const std::string& templateText, const VariableValues& values);

}  // namespace reference
