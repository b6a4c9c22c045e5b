/*
 * Cuts a line at its comment in one pass that tracks double quotes, and calls a line blank when
 * only blanks are left before that cut.
 */
#include "console/line_comment.h"

namespace host_program {
namespace {

constexpr std::string_view kBlanks = " \t\r";

}  // namespace

std::string_view withoutComment(std::string_view line) {
    const auto first = line.find_first_not_of(kBlanks);
    if (first != std::string_view::npos && line[first] == '#') {
        return line.substr(0, 0);
    }
    bool inQuotes = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '"') {
            // A backslash does not escape a quote, and after an unclosed one a later // stays
            // text.
            inQuotes = !inQuotes;
        } else if (!inQuotes && line[at] == '/' && at + 1 < line.size() && line[at + 1] == '/') {
            return line.substr(0, at);
        }
    }
    return line;
}

bool isBlankOrComment(std::string_view line) {
    return withoutComment(line).find_first_not_of(kBlanks) == std::string_view::npos;
}

}  // namespace host_program
