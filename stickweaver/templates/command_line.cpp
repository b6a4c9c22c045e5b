#include "stickweaver/templates/command_line.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <string_view>

#include "stickweaver/templates/expression_evaluator.h"
#include "stickweaver/templates/number_text.h"

namespace sw {

static bool isOperatorByte(char c) {
    return c == '(' || c == ')' || c == '*' || c == '+' || c == '-' || c == '/' || c == '^';
}

static bool holdsTrigger(std::string_view word) {
    for (const char c : word) {
        if (isOperatorByte(c) || c == '~') {
            return true;
        }
    }
    return false;
}

std::string stripOperatorSpaces(const std::string& line) {
    std::string result;
    result.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool touchesOperator = (i > 0 && isOperatorByte(line[i - 1])) ||
                                     (i + 1 < line.size() && isOperatorByte(line[i + 1]));
        if (line[i] == ' ' && touchesOperator) {
            continue;
        }
        result.push_back(line[i]);
    }
    return result;
}

// Half a float step above the largest float: from here on round-to-nearest
// gives infinity (the tie too, as the largest float's last bit is odd).
static constexpr double kFloatOverflowThreshold = 0x1.ffffffp127;

// The nearest float, with values past the float range becoming infinities.
// Spelled out because a double-to-float conversion of a value outside the
// float range, or of a NaN, is not defined by the language.
static float toNearestFloat(double value) {
    if (std::isnan(value)) {
        // Keep the sign and the top of the payload, as the processor does,
        // so the default NaN stays the default NaN.
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        const auto sign = static_cast<std::uint32_t>(bits >> 63) << 31;
        const auto payload = static_cast<std::uint32_t>(bits >> 29) & 0x003F'FFFFu;
        return std::bit_cast<float>(sign | 0x7FC0'0000u | payload);
    }
    if (std::fabs(value) >= kFloatOverflowThreshold) {
        const float infinity = std::numeric_limits<float>::infinity();
        return std::signbit(value) ? -infinity : infinity;
    }
    return static_cast<float>(value);
}

static std::string evaluateWord(std::string word) {
    for (char& c : word) {
        if (c == '~') {
            c = '-';
        }
    }
    try {
        return formatSixDecimals(toNearestFloat(evaluateExpression(word)));
    } catch (const std::exception&) {
        return word;
    }
}

std::string evaluateCommandLine(std::string line) {
    const std::string stripped = stripOperatorSpaces(line);
    std::string result;
    result.reserve(stripped.size());
    bool wroteWord = false;
    std::size_t wordStart = 0;
    while (wordStart < stripped.size()) {
        std::size_t wordEnd = stripped.find(' ', wordStart);
        if (wordEnd == std::string::npos) {
            wordEnd = stripped.size();
        }
        if (wordEnd > wordStart) {
            if (wroteWord) {
                result.push_back(' ');
            }
            wroteWord = true;
            const std::string_view word(stripped.data() + wordStart, wordEnd - wordStart);
            if (holdsTrigger(word)) {
                result += evaluateWord(std::string(word));
            } else {
                result += word;
            }
        }
        wordStart = wordEnd + 1;
    }
    return result;
}

}  // namespace sw
