#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host_program {

// Argument helpers for console commands: each returns false with *err saying
// what was expected (see failure.h), so a handler chains them with &&.
bool expectArgCount(const std::vector<std::string>& args, std::size_t min, std::size_t max,
                    const std::string& usage, std::string* err);
// A whole number from min to max in *value; what names it in the refusal.
bool parseInteger(const std::string& text, std::int64_t min, std::int64_t max,
                  const std::string& what, std::int64_t* value, std::string* err);
// "on"/"off", "1"/"0", "true"/"false" in *value.
bool parseSwitch(const std::string& text, const std::string& what, bool* value, std::string* err);
std::string joinWords(const std::vector<std::string>& words, std::size_t first = 0);

}  // namespace host_program
