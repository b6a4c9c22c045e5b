#pragma once

#include <cstddef>

#include "stickweaver/templates/expression_evaluator.h"

namespace sw {

// What the evaluation of a line did on its way, told while it does it: the
// bytes it skipped, the numbers it cut or let replace another, the blanks it
// dropped, where a word failed. The checker listens to turn these into words
// for a template author. The module's frame listens with NoObserver, whose
// calls are empty and compiled away, so the frame pays nothing for them.
//
// Positions: the evaluator's are in the word it evaluates (the word as the
// line holds it, '~' read as '-', same length); blankDropped's are in the
// line handed to the evaluation; wordStarted's in that line once the blanks
// next to operators are gone.
class PipelineObserver {
public:
    virtual ~PipelineObserver() = default;

    // A byte no rule of the evaluator knows (a letter, ',', '%', a tab).
    virtual void byteIgnored(std::size_t /*position*/) {}
    // A run of digits and '.' whose rest from position on was dropped ("1.5.5").
    virtual void numberCut(std::size_t /*position*/) {}
    // A number or '(' right after a value with no operator between: the later
    // value is the one that goes on.
    virtual void valueAfterValue(std::size_t /*position*/) {}
    // A '^' applied to the result of the '^' before it ("2^3^2" is (2^3)^2).
    virtual void powerGroupedLeft(std::size_t /*position*/) {}
    // The evaluation failed, found at position (the word's length: at its end).
    virtual void evaluationFailed(EvaluationFailure /*failure*/, std::size_t /*position*/) {}

    // A blank next to an operator that was dropped, joining what stood on
    // either side of it into one word.
    virtual void blankDropped(std::size_t /*linePosition*/) {}
    // A word of the line: where it starts, how long it is, and whether it
    // holds an operator or '~' and so is worked out.
    virtual void wordStarted(std::size_t /*strippedPosition*/, std::size_t /*length*/,
                             bool /*evaluated*/) {}
    // An evaluated word's value, and the float that is printed for it.
    virtual void wordEvaluated(double /*value*/, float /*sent*/) {}
};

// The module's listener: hears nothing, costs nothing.
struct NoObserver {
    void byteIgnored(std::size_t) {}
    void numberCut(std::size_t) {}
    void valueAfterValue(std::size_t) {}
    void powerGroupedLeft(std::size_t) {}
    void evaluationFailed(EvaluationFailure, std::size_t) {}
    void blankDropped(std::size_t) {}
    void wordStarted(std::size_t, std::size_t, bool) {}
    void wordEvaluated(double, float) {}
};

}  // namespace sw
