#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/value_rule.h"

namespace web {

// A game variable the page knows, in the one shape its list takes, one entry
// a line (the address joins them with commas):
//   NAME[:KIND][:MIN..MAX]
// KIND is float (a name alone, as the host's "cvar NAME 0" makes one), int,
// bool or text; either end of the limits may be left out ("0..", "..10").
struct KnownVariable {
    host::VariableKind kind = host::VariableKind::Float;
    host::VariableLimits limits;
};

using KnownVariables = std::map<std::string, KnownVariable, std::less<>>;

// An entry that does not read: its line, counted from 0, and what is wrong
// with it, the entry quoted.
struct KnownVariableError {
    std::size_t line = 0;
    std::string text;
};

// The variables of a list of entries, one a line; blank lines are skipped.
// On an entry that does not read as the shape, nullopt, and error says which
// and why.
std::optional<KnownVariables> readKnownVariables(std::string_view lines, KnownVariableError& error);

}  // namespace web
