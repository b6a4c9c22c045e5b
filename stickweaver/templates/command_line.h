#pragma once

#include <cstddef>
#include <vector>

#include "stickweaver/templates/expression_evaluator.h"
#include "stickweaver/templates/text.h"

namespace sw {

// Returns line without the blanks that touch one of ( ) * + - / ^ in line
// (so "a + b" becomes one word "a+b"); every other byte stays. Raises nothing
// but std::bad_alloc.
Text stripOperatorSpaces(const Text& line);

// Returns the command text for a substituted template line: words (split at
// blanks only) holding one of ( ) * + - / ^ ~ are evaluated with '~' read as
// '-' and printed as a float with "%f"; other words stay as written; the words
// are joined by single blanks. A word whose evaluation fails comes out as
// written with '~' turned into '-'. Raises nothing but std::bad_alloc.
Text evaluateCommandLine(Text line);

// What a command-line evaluation works in besides its result. A caller that
// evaluates every frame keeps one per template, so that a line of unchanged
// shape costs no allocation.
struct CommandLineBuffers {
    Text stripped;
    Text word;
    EvaluationStacks stacks;
    // Where, in the last result, the words whose arithmetic failed stand: a
    // template author wants them pointed out, as the line alone does not say.
    struct WordSpan {
        std::size_t start = 0;
        std::size_t length = 0;
    };
    std::vector<WordSpan> failedWords;
};

// evaluateCommandLine into result, whose capacity is reused.
void evaluateCommandLine(TextView line, Text& result, CommandLineBuffers& buffers);

// The same evaluation, telling observer what it does (pipeline_observer.h).
void evaluateCommandLine(TextView line, Text& result, CommandLineBuffers& buffers,
                         PipelineObserver& observer);

}  // namespace sw
