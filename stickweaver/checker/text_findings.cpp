/*
 * Finds the places where a template does something other than it seems to say. textFindings runs
 * the template at three readings, since a value's sign or size can change how the line is worked
 * out; TemplateLine yields the line while LineRecord notes what happened to its words.
 * ReadingFindings turns those notes into sentences, leading each position back from the stripped
 * line through the substituted one to a byte of the template. It borrows the line and the record,
 * so collect has to finish before either is used for the next reading. Sorting comes last, because
 * findings arrive by reading and by kind.
 */
#include "stickweaver/checker/text_findings.h"

#include <algorithm>
#include <array>
#include <string>

#include "stickweaver/checker/line_record.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/template_line.h"
#include "stickweaver/templates/variable_substitution.h"

namespace sw::checker {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits are not word bytes here, so names() can tell a letter next to a name from a digit next to
// it, and wordAround stops at a digit.
bool isWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

std::string quoted(TextView text) {
    return "'" + std::string(text.data(), text.size()) + "'";
}

// The findings of one reading, read from what the pipeline told.
class ReadingFindings {
public:
    ReadingFindings(TextView templateText, const TemplateLine& line, const LineRecord& record,
                    std::vector<Finding>& findings)
        : template_(templateText),
          line_(line),
          record_(record),
          origins_(substitutedOrigins(templateText, line)),
          startOrigins_(startOutputOrigins(templateText, line)),
          strippedToLine_(strippedToLine(record, line.substituted().size())),
          findings_(findings) {}

    void collect() {
        for (const WordRecord& word : record_.words()) {
            if (word.evaluated) {
                evaluatedWord(word);
            } else {
                keptWord(word);
            }
        }
        droppedBlanks();
        names();
    }

private:
    // Where a byte of a word stands in the line substitution gave; a
    // position past the line's end stays past it.
    std::size_t inLine(const WordRecord& word, std::size_t position) const {
        // word.start counts bytes with the dropped blanks already gone, so it must pass through
        // strippedToLine_ before it can index the substituted line.
        const std::size_t stripped = word.start + position;
        return stripped < strippedToLine_.size() ? strippedToLine_[stripped]
                                                 : line_.substituted().size();
    }

    std::size_t at(const WordRecord& word, std::size_t position) const {
        // A position at or past the word's end is pulled back to its last byte, so that the
        // finding points into the word.
        const std::size_t last = word.length == 0 ? 0 : word.length - 1;
        return templatePositionOfLine(inLine(word, std::min(position, last)), origins_,
                                      template_.size());
    }

    // The word's byte as the line holds it ('~' not yet read as '-').
    char wordByte(const WordRecord& word, std::size_t position) const {
        // Past the line's end this gives '\0', so callers may ask for the byte after a word
        // without a check. Only the line's end stops it: behind an inner word it gives whatever
        // byte follows in the line.
        const std::size_t line = inLine(word, position);
        const Text& text = line_.substituted();
        return line < text.size() ? text[line] : '\0';
    }

    bool wordByteFromName(const WordRecord& word, std::size_t position) const {
        const std::size_t line = inLine(word, position);
        return line < origins_.size() && origins_[line].fromName;
    }

    TextView templateWord(const WordRecord& word) const {
        if (word.length == 0) {
            return {};
        }
        // In "2*lt" the last byte of the number leads back into the name, and the walk below takes
        // the end to its 't'. Should the end still fall before the start, the result is an empty
        // view.
        const std::size_t first = at(word, 0);
        std::size_t last = at(word, word.length - 1);
        // A word that ends in a name's number ends with the whole name.
        if (wordByteFromName(word, word.length - 1)) {
            while (last + 1 < template_.size() && isWordByte(template_[last + 1])) {
                ++last;
            }
        }
        return last >= first ? template_.substr(first, last - first + 1) : TextView();
    }

    void add(std::size_t position, const char* name, std::string sentence) {
        addFinding(findings_, {position, name, std::move(sentence)});
    }

    void evaluatedWord(const WordRecord& word) {
        skippedRuns(word);
        for (const std::size_t position : word.valuesAfterValues) {
            // A value right after a skipped byte is told of in that byte's own finding, so it is
            // left out here. In "2e3" the 3 follows the skipped 'e' and gives "exponent" alone; in
            // "2(3)" nothing was skipped and "no-operator" is added.
            const bool afterSkipped =
                position > 0 && std::find(word.ignoredBytes.begin(), word.ignoredBytes.end(),
                                          position - 1) != word.ignoredBytes.end();
            if (!afterSkipped) {
                noOperator(word, position);
            }
        }
        for (const std::size_t position : word.numberCuts) {
            add(at(word, position), "second-point",
                "a number stops at its second '.': the digits from there on are dropped, so " +
                    quoted(templateWord(word)) + " does not mean what it reads as");
        }
        for (const std::size_t position : word.powersGroupedLeft) {
            add(at(word, position), "power-left",
                "'^' groups from the left: 2^3^2 is (2^3)^2 = 64, not 2^9 = 512; write the "
                "parentheses you mean");
        }
        if (word.failure) {
            add(at(word, word.failurePosition), "arithmetic-fails",
                "the arithmetic of " + quoted(templateWord(word)) + " fails (" +
                    failureWords(*word.failure) +
                    "), so the word is sent as written, with the values put in; as the value "
                    "of a direct set, only the number it starts with is set");
        }
    }

    // Each phrase stands inside the brackets of the "arithmetic-fails" sentence, hence no capital
    // and no full stop. None has no phrase of its own and ends at "no value".
    static std::string failureWords(EvaluationFailure failure) {
        switch (failure) {
            case EvaluationFailure::DivisionByZero:
                return "a division by zero";
            case EvaluationFailure::InvalidNumber:
                return "a '-' or '.' with no number to go with it";
            case EvaluationFailure::NumberOutOfRange:
                return "a number too large or too small for a double";
            case EvaluationFailure::InvalidOperator:
                return "a '(' that is never closed";
            case EvaluationFailure::MissingOperand:
                return "an operator without a number on each side";
            case EvaluationFailure::UnmatchedParenthesis:
                return "a ')' with no '(' before it";
            case EvaluationFailure::NoValue:
                return "no number in it";
            case EvaluationFailure::None:
                break;
        }
        return "no value";
    }

    // position is where the later value starts, so the byte there tells the two cases apart: for
    // "2(3)" it is the '(', and 3 is what remains.
    void noOperator(const WordRecord& word, std::size_t position) {
        const bool parenthesis = wordByte(word, position) == '(';
        add(at(word, position), "no-operator",
            parenthesis ? "nothing joins a value to the '(' after it: the value in the "
                          "parentheses replaces it, so " +
                              quoted(templateWord(word)) +
                              " sends only what stands in the parentheses; write the operator"
                        : "two values stand side by side with no operator between: the later "
                          "one replaces the earlier in " +
                              quoted(templateWord(word)) + "; write the operator");
    }

    // Bytes the evaluator skipped, a run of neighbours at a time.
    void skippedRuns(const WordRecord& word) {
        // Needs the skipped positions in rising order, as a run is built by comparing each with
        // the one before: 2, 3, 4, 7 give the runs 2 to 4 and 7 alone.
        const std::vector<std::size_t>& skipped = word.ignoredBytes;
        std::size_t i = 0;
        while (i < skipped.size()) {
            std::size_t end = i + 1;
            while (end < skipped.size() && skipped[end] == skipped[end - 1] + 1) {
                ++end;
            }
            skippedRun(word, skipped[i], skipped[end - 1]);
            i = end;
        }
    }

    bool valueAfter(const WordRecord& word, std::size_t last) const {
        return std::find(word.valuesAfterValues.begin(), word.valuesAfterValues.end(), last + 1) !=
               word.valuesAfterValues.end();
    }

    // Picks one finding for the run, the most specific first. A tab anywhere in it wins, then the
    // single bytes with a familiar look: "2e3" is an exponent, "0x10" a hex number, "1,5" a
    // decimal comma. Letters and other bytes take what is left.
    void skippedRun(const WordRecord& word, std::size_t first, std::size_t last) {
        const char before = first > 0 ? wordByte(word, first - 1) : '\0';
        const char byte = wordByte(word, first);
        const char after = wordByte(word, last + 1);
        const bool single = first == last;
        const bool replaces = valueAfter(word, last);
        const std::string then =
            replaces ? ", and the number after it replaces the one before" : "";
        const std::string run = quoted(template_.substr(at(word, first), last - first + 1));
        for (std::size_t p = first; p <= last; ++p) {
            if (wordByte(word, p) == '\t') {
                add(at(word, p), "tab-in-word",
                    "a tab does not separate words: " + quoted(templateWord(word)) +
                        " is one word, worked out as one number, so the words before the tab "
                        "are lost; use a blank");
                return;
            }
        }
        if (single && (byte == 'e' || byte == 'E') && (isDigit(before) || before == '.')) {
            add(at(word, first), "exponent",
                "there is no exponent notation: 'e' is skipped" + then + ", so " +
                    quoted(templateWord(word)) + " is not what it reads as");
        } else if (single && (byte == 'x' || byte == 'X') && before == '0') {
            add(at(word, first), "hex-number",
                "there are no hexadecimal numbers: 'x' is skipped" + then + ", so " +
                    quoted(templateWord(word)) + " is not what it reads as");
        } else if (single && byte == ',' && isDigit(before) && isDigit(after)) {
            add(at(word, first), "decimal-comma",
                "',' is not a decimal point: it is skipped" + then + "; write '.'");
        } else if (std::all_of(
                       template_.begin() + static_cast<std::ptrdiff_t>(at(word, first)),
                       template_.begin() +
                           static_cast<std::ptrdiff_t>(std::max(at(word, first), at(word, last))) +
                           1,
                       isWordByte)) {
            // A lone 'e' or 'x' ends here too when the byte before it does not fit the cases
            // above. The test reads the template's own bytes, and the max keeps its end from
            // falling before its start.
            add(at(word, first), "letters-skipped",
                "the letters " + run + " are skipped: there are no functions or other names" +
                    then + ", so " + quoted(templateWord(word)) + " is worked out without them");
        } else {
            add(at(word, first), "skipped-byte",
                run + " means nothing in arithmetic and is skipped" + then);
        }
    }

    // A word without an operator or '~' is sent as written: when it starts
    // with a name's number glued to other bytes, a direct set reads only that
    // leading number.
    void keptWord(const WordRecord& word) {
        bool hasOther = false;
        bool commandEnded = false;  // from a ';' on, the console reads another command
        for (std::size_t p = 0; p < word.length; ++p) {
            const char byte = wordByte(word, p);
            // Unlike in skippedRun, the loop goes on after a tab, so each tab of the word is
            // handed on as a finding.
            if (byte == '\t') {
                add(at(word, p), "tab-in-word",
                    "a tab does not separate words: " + quoted(templateWord(word)) +
                        " is one word; use a blank");
            }
            // Set before hasOther is worked out, so the ';' itself does not count: "lt;wait" has
            // nothing else before it and is not reported, while the ':' in "lt:1" is. Typed digits
            // and points do not count either, as they only lengthen the number; names() deals with
            // a digit behind a name.
            commandEnded = commandEnded || byte == ';';
            hasOther = hasOther || (!commandEnded && !wordByteFromName(word, p) && !isDigit(byte) &&
                                    byte != '.');
        }
        if (word.length > 0 && wordByteFromName(word, 0) && hasOther) {
            add(at(word, 0), "not-worked-out",
                quoted(templateWord(word)) +
                    " holds no operator, so it is not worked out: it is sent as written with "
                    "the value put in, and a direct set takes only the number it starts with");
        }
    }

    // One finding for a word, however many blanks it lost.
    bool joined(const WordRecord& word) {
        // Asks and marks in one: the first call for a word answers false and notes its start,
        // later calls answer true. The list belongs to this object, so another reading begins with
        // an empty one.
        if (std::find(joinedWords_.begin(), joinedWords_.end(), word.start) != joinedWords_.end()) {
            return true;
        }
        joinedWords_.push_back(word.start);
        return false;
    }

    // A blank next to an operator is dropped; where that glued a word of
    // letters or a failing word to the arithmetic, the line lost a word.
    void droppedBlanks() {
        const std::vector<std::size_t>& dropped = record_.droppedBlanks();
        for (std::size_t index = 0; index < dropped.size(); ++index) {
            // Each blank dropped earlier moves what follows one byte to the left, so index is how
            // many to subtract; this needs the list in rising order. In "2 * lt" the blanks at 1
            // and 3 become 1 and 2, the places of the '*' and of the number.
            const std::size_t stripped = dropped[index] - index;
            for (const WordRecord& word : record_.words()) {
                // The end is included: a blank dropped behind a word's last byte lands one past
                // it.
                if (stripped < word.start || stripped > word.start + word.length) {
                    continue;
                }
                // Plain arithmetic means the same without its blanks, so "2 * lt" gives nothing,
                // whereas "wait * lt" has skipped letters and is reported. joined must be asked
                // last, since asking marks the word.
                if ((!word.ignoredBytes.empty() || word.failure) && !joined(word)) {
                    add(templatePositionOfLine(dropped[index], origins_, template_.size()),
                        "words-joined",
                        "a blank next to an operator is dropped, so " + quoted(templateWord(word)) +
                            " is one word, not several; the words on either side are joined");
                }
                break;
            }
        }
    }

    // Where substitution put a name's number: inside a longer word, or with a
    // digit behind it that joins the number.
    void names() {
        const SubstitutionBuffers& buffers = line_.substitution();
        for (const TemplatePiece& piece : buffers.pieces) {
            if (piece.variable == TemplatePiece::kNoName) {
                continue;
            }
            // A piece is a stretch of text with a name behind it, so the name's number starts
            // where the text ends; startOrigins_ leads from there to the name in the template.
            const std::size_t inStart = piece.start + piece.length;
            const std::size_t position = std::min(
                inStart < startOrigins_.size() ? startOrigins_[inStart] : 0, template_.size() - 1);
            const TextView name = variableNameInKeyOrder(piece.variable);
            const std::size_t end = position + name.size();
            const bool letterBefore = position > 0 && isWordByte(template_[position - 1]);
            const bool letterAfter = end < template_.size() && isWordByte(template_[end]);
            if (letterBefore || letterAfter) {
                add(position, "name-in-word",
                    "'" + std::string(name) + "' is replaced by its value inside the longer word " +
                        quoted(wordAround(position, end)) + ", and the rest of the word stays");
            }
            // Tested apart from the letters, as a name can have both: "xlt5" gives two findings,
            // this one at the digit. With the value printed as 0.5000, the number becomes 0.50005.
            if (end < template_.size() && isDigit(template_[end])) {
                add(end, "digit-joins-name",
                    "a digit right after '" + std::string(name) +
                        "' joins its number: the value's last decimals and the digits run on "
                        "as one number; write an operator");
            }
        }
    }

    TextView wordAround(std::size_t first, std::size_t end) const {
        // Grows the name's range both ways over letters and underscores: the name in "my_lt2"
        // gives "my_lt".
        while (first > 0 && isWordByte(template_[first - 1])) {
            --first;
        }
        while (end < template_.size() && isWordByte(template_[end])) {
            ++end;
        }
        return template_.substr(first, end - first);
    }

    TextView template_;
    const TemplateLine& line_;
    const LineRecord& record_;
    std::vector<ByteOrigin> origins_;
    std::vector<std::size_t> startOrigins_;
    std::vector<std::size_t> strippedToLine_;
    std::vector<Finding>& findings_;
    std::vector<std::size_t> joinedWords_;
};

// At rest, with every input at its lowest, and at its highest: a '~' that
// only a value below zero brings, or a number text that only a full input
// gives, is met too.
std::array<ControllerReadings, 3> structuralReadings() {
    return {readingsFromGamepad({0, 0, 0, 0, 0, 0}),
            readingsFromGamepad({0, 0, -32768, -32768, -32768, -32768}),
            readingsFromGamepad({255, 255, 32767, 32767, 32767, 32767})};
}

void templateWide(TextView templateText, std::vector<Finding>& findings) {
    // Only the first ';' is looked for, so a template gets one such finding however many it has.
    // No reading can change it, which is why textFindings calls this once, outside its loop.
    const std::size_t semicolon = templateText.find(';');
    if (semicolon != TextView::npos) {
        addFinding(findings, {semicolon, "command-split",
                              "the console splits a line at ';': the template is sent as one "
                              "line, and the console runs each part as a command of its own"});
    }
}

}  // namespace

namespace {

// The findings at one reading into findings; false when the template yields
// no line.
bool collectAt(TextView templateText, const ControllerReadings& readings, TemplateLine& line,
               LineRecord& record, std::vector<Finding>& findings) {
    // The record is used again for each reading; words left from the last one would be reported as
    // if they were this one's.
    record.clear();
    if (line.yield(templateText, substitutionValues(readings), record) == nullptr) {
        addFinding(findings, {0, "never-sent",
                              "the template holds no controller name, so its text never "
                              "changes and it is never sent"});
        return false;
    }
    ReadingFindings(templateText, line, record, findings).collect();
    return true;
}

}  // namespace

std::vector<Finding> textFindings(TextView templateText) {
    std::vector<Finding> findings;
    // An empty template has no findings, not even "never-sent". names() relies on this, as it
    // takes size() - 1, which would wrap at zero.
    if (templateText.empty()) {
        return findings;
    }
    templateWide(templateText, findings);
    TemplateLine line;
    LineRecord record;
    for (const ControllerReadings& readings : structuralReadings()) {
        if (!collectAt(templateText, readings, line, record, findings)) {
            // Without a controller name the other readings give no line either, so one
            // "never-sent" is enough.
            break;
        }
    }
    sortFindings(findings);
    return findings;
}

// Leaves templateWide out, so a ';' is not reported here; an empty template gives an empty list.
std::vector<Finding> textFindingsAt(TextView templateText, const ControllerReadings& readings) {
    std::vector<Finding> findings;
    if (!templateText.empty()) {
        TemplateLine line;
        LineRecord record;
        collectAt(templateText, readings, line, record, findings);
    }
    sortFindings(findings);
    return findings;
}

// Gives the template position of each word's first byte in the record's order, so an index into
// the result is the word's number counted from zero, as in SentValue::word. Empty when the
// template yields no line.
std::vector<std::size_t> wordPositions(TextView templateText, const ControllerReadings& readings) {
    std::vector<std::size_t> positions;
    TemplateLine line;
    LineRecord record;
    if (templateText.empty() ||
        line.yield(templateText, substitutionValues(readings), record) == nullptr) {
        return positions;
    }
    const std::vector<ByteOrigin> origins = substitutedOrigins(templateText, line);
    for (const WordRecord& word : record.words()) {
        positions.push_back(templatePosition(word, 0, record, origins, templateText.size()));
    }
    return positions;
}

}  // namespace sw::checker
