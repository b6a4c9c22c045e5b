/*
 * Files what one evaluation of a line tells under the word it belongs to, then traces byte
 * positions back to the template. The way back leads from a word to the line without its dropped
 * blanks, to the line as substituted, to the text with the implied '*' in, and from there to the
 * template. Events go to the word started last, so wordStarted has to come before a word's own
 * events. clear must run before a record is used for another line, or the old words and blanks
 * stay in it.
 */
#include "stickweaver/checker/line_record.h"

#include <algorithm>

namespace sw::checker {

void LineRecord::clear() {
    droppedBlanks_.clear();
    words_.clear();
}

// Events before the first word (none are told so) have no word to go to.
WordRecord* LineRecord::current() {
    // The pointer holds only until the next wordStarted or clear, since adding a word may move the
    // others.
    return words_.empty() ? nullptr : &words_.back();
}

void LineRecord::byteIgnored(std::size_t position) {
    if (WordRecord* word = current()) {
        word->ignoredBytes.push_back(position);
    }
}

void LineRecord::numberCut(std::size_t position) {
    if (WordRecord* word = current()) {
        word->numberCuts.push_back(position);
    }
}

void LineRecord::valueAfterValue(std::size_t position) {
    if (WordRecord* word = current()) {
        word->valuesAfterValues.push_back(position);
    }
}

void LineRecord::powerGroupedLeft(std::size_t position) {
    if (WordRecord* word = current()) {
        word->powersGroupedLeft.push_back(position);
    }
}

void LineRecord::evaluationFailed(EvaluationFailure failure, std::size_t position) {
    if (WordRecord* word = current()) {
        // A later failure in the same word replaces this one.
        word->failure = failure;
        word->failurePosition = position;
    }
}

void LineRecord::blankDropped(std::size_t linePosition) {
    droppedBlanks_.push_back(linePosition);
}

void LineRecord::wordStarted(std::size_t strippedPosition, std::size_t length, bool evaluated) {
    WordRecord word;
    word.start = strippedPosition;
    word.length = length;
    word.evaluated = evaluated;
    words_.push_back(std::move(word));
}

void LineRecord::wordEvaluated(double value, float sent) {
    if (WordRecord* word = current()) {
        word->value = value;
        word->sent = sent;
    }
}

namespace {

// The implied '*' are the only bytes startOutput has that the template has
// not, and each stands before a '(', a digit or a letter, never before a
// '*': a byte that differs from the template's next one is one of them.
std::vector<std::size_t> originsOfStart(TextView templateText, const Text& startOutput) {
    std::vector<std::size_t> origins(startOutput.size());
    std::size_t t = 0;
    for (std::size_t j = 0; j < startOutput.size(); ++j) {
        origins[j] = std::min(t, templateText.empty() ? 0 : templateText.size() - 1);
        // An implied '*' leaves t where it is and so shares the origin of the byte after it:
        // "2(3)" written out as "2*(3)" has the origins 0, 1, 1, 2, 3.
        if (t < templateText.size() && startOutput[j] == templateText[t]) {
            ++t;
        }
    }
    return origins;
}

}  // namespace

std::vector<ByteOrigin> substitutedOrigins(TextView templateText, const TemplateLine& line) {
    const SubstitutionBuffers& buffers = line.substitution();
    const std::vector<std::size_t> start = originsOfStart(templateText, buffers.startOutput);
    std::vector<ByteOrigin> origins;
    origins.reserve(buffers.output.size());
    // Each piece is a run of bytes copied from startOutput, followed by one number unless it has
    // no variable. Walking the pieces in order therefore gives one origin per byte of the output.
    for (const TemplatePiece& piece : buffers.pieces) {
        for (std::size_t k = 0; k < piece.length; ++k) {
            origins.push_back({start[piece.start + k], false});
        }
        if (piece.variable == TemplatePiece::kNoName) {
            continue;
        }
        // The name starts right after the copied bytes. Every byte of its number points there, as
        // does a '*' put in front: "0.500000" adds eight equal origins.
        const std::size_t nameStart = piece.start + piece.length;
        const std::size_t origin = nameStart < start.size() ? start[nameStart] : 0;
        const std::size_t numberLength =
            (piece.star ? 1 : 0) + buffers.numberTexts[piece.variable].size();
        origins.insert(origins.end(), numberLength, ByteOrigin{origin, true});
    }
    // The pieces stand for the text only while every value is finite; the
    // checker's readings always are, but a position must never leave the text.
    origins.resize(buffers.output.size(), ByteOrigin{0, false});
    return origins;
}

std::vector<std::size_t> startOutputOrigins(TextView templateText, const TemplateLine& line) {
    return originsOfStart(templateText, line.substitution().startOutput);
}

std::vector<std::size_t> strippedToLine(const LineRecord& record, std::size_t lineSize) {
    std::vector<std::size_t> positions;
    positions.reserve(lineSize);
    std::size_t dropped = 0;
    for (std::size_t position = 0; position < lineSize; ++position) {
        // Walks the dropped blanks alongside the line, so they must be in rising order; one out of
        // order would hide those after it.
        if (dropped < record.droppedBlanks().size() &&
            record.droppedBlanks()[dropped] == position) {
            ++dropped;
            continue;
        }
        positions.push_back(position);
    }
    return positions;
}

std::size_t linePositionOfStripped(std::size_t strippedPosition, const LineRecord& record) {
    std::size_t position = strippedPosition;
    // Each blank at or before the position reached so far moves it one on, which again needs
    // rising order. In "a + b" the blanks at 1 and 3 are dropped, and the b at stripped position 2
    // moves to 3 and then to 4.
    for (const std::size_t dropped : record.droppedBlanks()) {
        if (dropped <= position) {
            ++position;
        }
    }
    return position;
}

std::size_t templatePositionOfLine(std::size_t linePosition, const std::vector<ByteOrigin>& origins,
                                   std::size_t templateSize) {
    if (origins.empty() || templateSize == 0) {
        return 0;
    }
    // A position past the line's end counts as its last byte.
    const std::size_t origin = origins[std::min(linePosition, origins.size() - 1)].templatePosition;
    return std::min(origin, templateSize - 1);
}

std::size_t templatePosition(const WordRecord& word, std::size_t wordPosition,
                             const LineRecord& record, const std::vector<ByteOrigin>& origins,
                             std::size_t templateSize) {
    // Without the cap, a position at the word's end would point at whatever follows the word. An
    // empty word is set apart because length - 1 would wrap around.
    const std::size_t inWord = word.length == 0 ? 0 : std::min(wordPosition, word.length - 1);
    return templatePositionOfLine(linePositionOfStripped(word.start + inWord, record), origins,
                                  templateSize);
}

}  // namespace sw::checker
