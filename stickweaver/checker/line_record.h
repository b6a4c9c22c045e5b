#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "stickweaver/templates/expression_evaluator.h"
#include "stickweaver/templates/pipeline_observer.h"
#include "stickweaver/templates/template_line.h"
#include "stickweaver/templates/text.h"

namespace sw::checker {

// One word of a line as the evaluation met it, with what the evaluator did
// in it; positions are in the word.
struct WordRecord {
    std::size_t start = 0;  // in the line once the blanks next to operators are gone
    std::size_t length = 0;
    bool evaluated = false;
    std::vector<std::size_t> ignoredBytes;
    std::vector<std::size_t> numberCuts;
    std::vector<std::size_t> valuesAfterValues;
    std::vector<std::size_t> powersGroupedLeft;
    std::optional<EvaluationFailure> failure;
    std::size_t failurePosition = 0;
    std::optional<double> value;  // with a word worked out
    float sent = 0.0f;
};

// Everything one evaluation of a line told: the blanks it dropped and its words.
class LineRecord final : public PipelineObserver {
public:
    void clear();

    const std::vector<std::size_t>& droppedBlanks() const { return droppedBlanks_; }
    const std::vector<WordRecord>& words() const { return words_; }

    void byteIgnored(std::size_t position) override;
    void numberCut(std::size_t position) override;
    void valueAfterValue(std::size_t position) override;
    void powerGroupedLeft(std::size_t position) override;
    void evaluationFailed(EvaluationFailure failure, std::size_t position) override;
    void blankDropped(std::size_t linePosition) override;
    void wordStarted(std::size_t strippedPosition, std::size_t length, bool evaluated) override;
    void wordEvaluated(double value, float sent) override;

private:
    WordRecord* current();

    std::vector<std::size_t> droppedBlanks_;
    std::vector<WordRecord> words_;
};

// Where each byte of a substituted template came from: the template byte,
// and whether it belongs to the number put in for a name (or the '*' put in
// front of it).
struct ByteOrigin {
    std::size_t templatePosition = 0;
    bool fromName = false;
};

// The origins of a TemplateLine's substituted text at its last call, read
// from the pieces substitution made of the template. The template is the one
// that call was given.
std::vector<ByteOrigin> substitutedOrigins(TextView templateText, const TemplateLine& line);

// For each byte of a TemplateLine's text once the implied '*' are in (its
// SubstitutionBuffers::startOutput), the template byte it comes from; an
// implied '*' counts as the byte after it.
std::vector<std::size_t> startOutputOrigins(TextView templateText, const TemplateLine& line);

// For each byte of the line once the blanks next to operators are gone, its
// position in the line as substitution gave it.
std::vector<std::size_t> strippedToLine(const LineRecord& record, std::size_t lineSize);

// The template byte a byte of a word comes from (a position at the word's
// end counts as its last byte), given the line's record and origins.
std::size_t templatePosition(const WordRecord& word, std::size_t wordPosition,
                             const LineRecord& record, const std::vector<ByteOrigin>& origins,
                             std::size_t templateSize);

// The template byte a byte of the substituted line comes from.
std::size_t templatePositionOfLine(std::size_t linePosition, const std::vector<ByteOrigin>& origins,
                                   std::size_t templateSize);

// The position in the substituted line of a position in the line once the
// blanks next to operators are gone.
std::size_t linePositionOfStripped(std::size_t strippedPosition, const LineRecord& record);

}  // namespace sw::checker
