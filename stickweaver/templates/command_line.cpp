#include "stickweaver/templates/command_line.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include "stickweaver/templates/bit_pattern.h"
#include "stickweaver/templates/expression_evaluator.h"
#include "stickweaver/templates/number_text.h"
#include "stickweaver/templates/pipeline_observer.h"

namespace sw {

// Looked up for nearly every byte of every line, every frame.
static constexpr auto kOperatorBytes = [] {
    std::array<bool, 256> table{};
    for (const char c : TextView("()*+-/^")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

static bool isOperatorByte(char c) {
    return kOperatorBytes[static_cast<unsigned char>(c)];
}

// A word with an operator or a '~' is arithmetic; any other word, a number
// included, is sent as written.
static bool needsEvaluating(TextView word) {
    return std::any_of(word.begin(), word.end(),
                       [](char c) { return isOperatorByte(c) || c == '~'; });
}

static bool blankTouchesOperator(TextView line, std::size_t blank) {
    return (blank > 0 && isOperatorByte(line[blank - 1])) ||
           (blank + 1 < line.size() && isOperatorByte(line[blank + 1]));
}

// Into out, whose capacity is reused: the line is copied, then the kept bytes
// are moved up over the dropped blanks. Plain pointers, since a byte written
// through the string could otherwise alias its own length and data.
template <typename Observer>
static void stripOperatorSpaces(TextView line, Text& out, Observer& observer) {
    out.assign(line);
    char* const kept = out.data();
    std::size_t keptCount = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != ' ' || !blankTouchesOperator(line, i)) {
            kept[keptCount++] = line[i];
        } else {
            observer.blankDropped(i);
        }
    }
    out.resize(keptCount);
}

Text stripOperatorSpaces(const Text& line) {
    Text result;
    NoObserver nobody;
    stripOperatorSpaces(line, result, nobody);
    return result;
}

static EvaluationResult evaluateWord(TextView expression, EvaluationStacks& stacks,
                                     NoObserver& /*nobody*/) {
    return tryEvaluateExpression(expression, stacks);
}

static EvaluationResult evaluateWord(TextView expression, EvaluationStacks& stacks,
                                     PipelineObserver& observer) {
    return tryEvaluateExpression(expression, stacks, observer);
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
        const std::uint64_t bits = bitPattern<std::uint64_t>(value);
        const auto sign = static_cast<std::uint32_t>(bits >> 63) << 31;
        const auto payload = static_cast<std::uint32_t>(bits >> 29) & 0x003F'FFFFu;
        return bitPattern<float>(sign | 0x7FC0'0000u | payload);
    }
    if (std::fabs(value) >= kFloatOverflowThreshold) {
        const float infinity = std::numeric_limits<float>::infinity();
        return std::signbit(value) ? -infinity : infinity;
    }
    return static_cast<float>(value);
}

// Failures come back as values rather than exceptions: a word that fails
// (a division by a trigger at rest) fails again every frame.
template <typename Observer>
static void appendEvaluatedWord(TextView word, Text& result, CommandLineBuffers& buffers,
                                Observer& observer) {
    // Only a word with a '~' needs a copy to read it as '-'.
    TextView expression = word;
    if (word.find('~') != TextView::npos) {
        Text& edited = buffers.word;
        edited.assign(word);
        std::replace(edited.begin(), edited.end(), '~', '-');
        expression = edited;
    }
    const std::size_t sizeBefore = result.size();
    try {
        const EvaluationResult evaluated = evaluateWord(expression, buffers.stacks, observer);
        if (evaluated.failure == EvaluationFailure::None) {
            const float sent = toNearestFloat(evaluated.value);
            appendSixDecimals(sent, result);
            observer.wordEvaluated(evaluated.value, sent);
            return;
        }
    } catch (const std::exception&) {
        // Any other failure (memory running out) passes the word through too.
        result.resize(sizeBefore);
    }
    buffers.failedWords.push_back({sizeBefore, expression.size()});
    result += expression;
}

template <typename Observer>
static void evaluateLine(TextView line, Text& result, CommandLineBuffers& buffers,
                         Observer& observer) {
    stripOperatorSpaces(line, buffers.stripped, observer);
    const TextView stripped = buffers.stripped;
    result.clear();
    buffers.failedWords.clear();
    bool wroteWord = false;
    std::size_t wordStart = 0;
    while (wordStart < stripped.size()) {
        std::size_t wordEnd = stripped.find(' ', wordStart);
        if (wordEnd == TextView::npos) {
            wordEnd = stripped.size();
        }
        if (wordEnd > wordStart) {
            if (wroteWord) {
                result.push_back(' ');
            }
            wroteWord = true;
            const TextView word = stripped.substr(wordStart, wordEnd - wordStart);
            const bool evaluated = needsEvaluating(word);
            observer.wordStarted(wordStart, word.size(), evaluated);
            if (evaluated) {
                appendEvaluatedWord(word, result, buffers, observer);
            } else {
                result += word;
            }
        }
        wordStart = wordEnd + 1;
    }
}

void evaluateCommandLine(TextView line, Text& result, CommandLineBuffers& buffers) {
    NoObserver nobody;
    evaluateLine(line, result, buffers, nobody);
}

void evaluateCommandLine(TextView line, Text& result, CommandLineBuffers& buffers,
                         PipelineObserver& observer) {
    evaluateLine(line, result, buffers, observer);
}

Text evaluateCommandLine(Text line) {
    Text result;
    CommandLineBuffers buffers;
    evaluateCommandLine(TextView(line), result, buffers);
    return result;
}

}  // namespace sw
