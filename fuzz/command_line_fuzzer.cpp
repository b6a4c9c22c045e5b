// Arbitrary bytes as a substituted line through evaluateCommandLine. Checks
// what the dispatch relies on (no blank at either end, never two in a row,
// empty only for a line of blanks, words without a trigger byte unchanged and
// in order) and then the whole text against the plain reference in support/,
// which takes only the arithmetic of each word from the module.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "stickweaver/templates/command_line.h"
#include "stickweaver/templates/expression_evaluator.h"
#include "support/fuzz_check.h"
#include "support/reference_command_line.h"

namespace {

using fuzz_check::require;

bool needsEvaluating(const std::string& word) {
    for (const char c : word) {
        if (reference::isTriggerByte(c)) {
            return true;
        }
    }
    return false;
}

// Blank removal drops blanks only, so "no non-blank byte after it" is the
// same as no non-blank byte in the line.
bool onlyBlanks(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

void requireWellFormed(const std::string& line, const std::string& result) {
    require(result.empty() || (result.front() != ' ' && result.back() != ' '),
            "a command line neither starts nor ends with a blank");
    require(result.find("  ") == std::string::npos,
            "a command line never holds two blanks in a row");
    require(result.empty() == onlyBlanks(line),
            "a command line is empty exactly when the line holds only blanks");
}

// Neither a "%f" rendering nor a word passed through holds a blank, so the
// result has one word for each word of the stripped line.
void requirePlainWordsKept(const std::string& line, const std::string& result) {
    const std::vector<std::string> in = reference::wordsOf(reference::stripOperatorSpaces(line));
    const std::vector<std::string> out = reference::wordsOf(result);
    require(in.size() == out.size(), "every word of the line gives one word of the result");
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (!needsEvaluating(in[i])) {
            fuzz_check::requireEqual(out[i], in[i], "a word without a trigger byte stays as it is");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);

    fuzz_check::requireEqual(sw::stripOperatorSpaces(line), reference::stripOperatorSpaces(line),
                             "stripOperatorSpaces drops exactly the blanks next to an operator");
    const std::string result = sw::evaluateCommandLine(line);
    requireWellFormed(line, result);
    requirePlainWordsKept(line, result);
    fuzz_check::requireEqual(result, reference::evaluateCommandLine(line, sw::evaluateExpression),
                             "evaluateCommandLine gives what the reference gives");
    return 0;
}
