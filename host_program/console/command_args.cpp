#include "console/command_args.h"

#include <charconv>

#include "console/command_error.h"

namespace host_program {

void expectArgCount(const std::vector<std::string>& args, std::size_t min, std::size_t max,
                    const std::string& usage) {
    if (args.size() < min || args.size() > max) {
        throw CommandError("usage: " + usage);
    }
}

std::int64_t parseInteger(const std::string& text, std::int64_t min, std::int64_t max,
                          const std::string& what) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < min || value > max) {
        throw CommandError(what + " must be a whole number from " + std::to_string(min) + " to " +
                           std::to_string(max) + ", not '" + text + "'");
    }
    return value;
}

bool parseSwitch(const std::string& text, const std::string& what) {
    if (text == "on" || text == "1" || text == "true") {
        return true;
    }
    if (text == "off" || text == "0" || text == "false") {
        return false;
    }
    throw CommandError(what + " must be on or off, not '" + text + "'");
}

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

std::string visibleText(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0x20 && byte != 0x7f) || c == '\t') {
            shown += c;
        } else if (c == '\0') {
            shown += "\\0";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\n') {
            shown += "\\n";
        } else {
            shown += "\\x";
            shown += kDigits[byte >> 4];
            shown += kDigits[byte & 0x0f];
        }
    }
    return shown;
}

}  // namespace host_program
