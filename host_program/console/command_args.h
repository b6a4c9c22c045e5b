#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host_program {

// Argument helpers for console commands; each throws CommandError with a line
// that says what was expected.
void expectArgCount(const std::vector<std::string>& args, std::size_t min, std::size_t max,
                    const std::string& usage);
std::int64_t parseInteger(const std::string& text, std::int64_t min, std::int64_t max,
                          const std::string& what);
// "on"/"off", "1"/"0", "true"/"false".
bool parseSwitch(const std::string& text, const std::string& what);
std::string joinWords(const std::vector<std::string>& words, std::size_t first = 0);
// Text as an error line shows it: a control byte (a NUL, which would end a
// message early, or an escape that would drive the terminal) is written as
// \0, \r, \n or \xNN. A tab stays.
std::string visibleText(std::string_view text);

}  // namespace host_program
