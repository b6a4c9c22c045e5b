/*
 * Turns a substituted line into command text in a fixed order. Blanks beside operators go first,
 * then the line is split at the blanks left, and words holding a trigger byte are evaluated,
 * narrowed to float and printed with six decimals. Other words pass through unchanged, and one
 * blank joins the results.
 */
#include "reference_command_line.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>

namespace reference {

bool isOperatorByte(char c) {
    return c == '(' || c == ')' || c == '*' || c == '+' || c == '-' || c == '/' || c == '^';
}

bool isTriggerByte(char c) {
    // '~' triggers evaluation but is no operator, so the blank in "a ~1" stays and keeps two words
    // apart.
    return isOperatorByte(c) || c == '~';
}

std::string stripOperatorSpaces(const std::string& line) {
    std::string result;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Neighbours are read from the original line, not from the result, so a removed blank
        // never exposes the next one. "1 +  2" with two blanks after the plus becomes "1+ 2",
        // which is two words.
        const bool leftIsOperator = i > 0 && isOperatorByte(line[i - 1]);
        const bool rightIsOperator = i + 1 < line.size() && isOperatorByte(line[i + 1]);
        if (line[i] == ' ' && (leftIsOperator || rightIsOperator)) {
            continue;
        }
        result.push_back(line[i]);
    }
    return result;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string piece;
    for (const char c : text) {
        if (c != ' ') {
            piece.push_back(c);
        } else if (!piece.empty()) {
            words.push_back(piece);
            piece.clear();
        }
    }
    // The last word has no blank after it to push it.
    if (!piece.empty()) {
        words.push_back(piece);
    }
    return words;
}

std::string sixDecimals(double value) {
    // Compared by bits because a NaN equals nothing, itself included; a NaN with other bits takes
    // the C library's spelling.
    if (std::bit_cast<std::uint64_t>(value) == 0xFFF8'0000'0000'0000u) {
        return "-nan(ind)";
    }
    // Room for a sign, every digit of the largest double, '.', six decimals and the end.
    std::array<char, 320> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), "%f", value);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

float nearestFloat(double value) {
    // Half a float step above the largest float rounds to infinity (the
    // largest float's last bit is odd, so the tie goes up as well).
    constexpr double kOverflow = 0x1.ffffffp127;
    // Infinities are caught here as well, while a NaN goes on to the cast.
    if (!std::isnan(value) && std::fabs(value) >= kOverflow) {
        const float infinity = std::numeric_limits<float>::infinity();
        return value > 0.0 ? infinity : -infinity;
    }
    return static_cast<float>(value);
}

static std::string evaluatedWord(const std::string& word, const WordEvaluator& evaluate) {
    std::string copy = word;
    for (char& c : copy) {
        if (c == '~') {
            c = '-';
        }
    }
    try {
        // Narrowing comes before printing, so the text shows float precision: a result of 16777217
        // is written as 16777216.000000.
        return sixDecimals(nearestFloat(evaluate(copy)));
    } catch (const std::exception&) {
        return copy;
    }
}

std::string evaluateCommandLine(const std::string& line, const WordEvaluator& evaluate) {
    std::string result;
    bool wroteWord = false;
    // Stripping must come before splitting, or "1 + 2" would be three words instead of the single
    // word "1+2".
    for (const std::string& word : wordsOf(stripOperatorSpaces(line))) {
        if (wroteWord) {
            result.push_back(' ');
        }
        wroteWord = true;
        bool evaluated = false;
        for (const char c : word) {
            // A plain number such as 0.25 holds no trigger and keeps its own digits, while ~0.5 is
            // evaluated as -0.5 and, if that is the result, written as -0.500000.
            evaluated = evaluated || isTriggerByte(c);
        }
        result += evaluated ? evaluatedWord(word, evaluate) : word;
    }
    return result;
}

}  // namespace reference
