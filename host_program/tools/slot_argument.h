#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace host_program {

// How a tool's argument names a template slot (explain, check): a word that
// is a whole number is a slot, and must be one of 1 to 9; any other word is
// template text. *slot is set for a slot and left empty for text; false,
// *err saying so, for a number outside 1 to 9.
bool slotArgument(const std::string& word, std::optional<std::size_t>* slot, std::string* err);

}  // namespace host_program
