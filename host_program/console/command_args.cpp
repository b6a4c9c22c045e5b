/*
 * Checks and converts the words handed to a command. The checks write a result only on success; on
 * refusal they leave it alone and put a message quoting the expected form in err.
 */
#include "console/command_args.h"

#include <charconv>

#include "console/failure.h"

namespace host_program {

bool expectArgCount(const std::vector<std::string>& args, std::size_t min, std::size_t max,
                    const std::string& usage, std::string* err) {
    // Both bounds are inclusive: with 0 and 1, two words are refused.
    if (args.size() < min || args.size() > max) {
        return fail(err, "usage: " + usage);
    }
    return true;
}

bool parseInteger(const std::string& text, std::int64_t min, std::int64_t max,
                  const std::string& what, std::int64_t* value, std::string* err) {
    std::int64_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // Each test catches a different fault: error covers empty text, a non-number or a value too
    // big for 64 bits; stop != end covers leftovers, as in "12x", where parsing stops at the x;
    // the last two apply the caller's range.
    if (error != std::errc() || stop != end || number < min || number > max) {
        return fail(err, what + " must be a whole number from " + std::to_string(min) + " to " +
                             std::to_string(max) + ", not '" + text + "'");
    }
    *value = number;
    return true;
}

// The match is exact, so "On" is refused.
bool parseSwitch(const std::string& text, const std::string& what, bool* value, std::string* err) {
    if (text == "on" || text == "1" || text == "true") {
        *value = true;
        return true;
    }
    if (text == "off" || text == "0" || text == "false") {
        *value = false;
        return true;
    }
    return fail(err, what + " must be on or off, not '" + text + "'");
}

// Joins from index first on: "say", "hi", "all" with first 1 give "hi all". A first past the end
// gives an empty string.
std::string joinWords(const std::vector<std::string>& words, std::size_t first) {
    std::string joined;
    for (std::size_t i = first; i < words.size(); ++i) {
        if (i > first) {
            joined += ' ';
        }
        joined += words[i];
    }
    return joined;
}

}  // namespace host_program
