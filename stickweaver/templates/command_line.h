#pragma once

#include <string>
#include <string_view>

#include "stickweaver/templates/expression_evaluator.h"

namespace sw {

// Returns line without the blanks that touch one of ( ) * + - / ^ in line
// (so "a + b" becomes one word "a+b"); every other byte stays. Raises nothing
// but std::bad_alloc.
std::string stripOperatorSpaces(const std::string& line);

// Returns the command text for a substituted template line: words (split at
// blanks only) holding one of ( ) * + - / ^ ~ are evaluated with '~' read as
// '-' and printed as a float with "%f"; other words stay as written; the words
// are joined by single blanks. A word whose evaluation fails comes out as
// written with '~' turned into '-'. Raises nothing but std::bad_alloc.
std::string evaluateCommandLine(std::string line);

// What a command-line evaluation works in besides its result. A caller that
// evaluates every frame keeps one per template, so that a line of unchanged
// shape costs no allocation.
struct CommandLineBuffers {
    std::string stripped;
    std::string word;
    EvaluationStacks stacks;
};

// evaluateCommandLine into result, whose capacity is reused.
void evaluateCommandLine(std::string_view line, std::string& result, CommandLineBuffers& buffers);

}  // namespace sw
