#include "stickweaver/templates/variable_substitution.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "stickweaver/templates/bit_pattern.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/number_text.h"

namespace sw {

std::map<std::string, float> VariableTable;

namespace {

struct Variable {
    std::string_view name;
    float ControllerReadings::*value;
};

// In the table's byte-wise key order, which is the order of substitution.
constexpr std::array<Variable, kVariableCount> kVariablesInKeyOrder = {{
    {"bt", &ControllerReadings::bt},
    {"lsdown", &ControllerReadings::lsdown},
    {"lsleft", &ControllerReadings::lsleft},
    {"lslr", &ControllerReadings::lslr},
    {"lsright", &ControllerReadings::lsright},
    {"lsud", &ControllerReadings::lsud},
    {"lsup", &ControllerReadings::lsup},
    {"lt", &ControllerReadings::lt},
    {"rsdown", &ControllerReadings::rsdown},
    {"rsleft", &ControllerReadings::rsleft},
    {"rslr", &ControllerReadings::rslr},
    {"rsright", &ControllerReadings::rsright},
    {"rsud", &ControllerReadings::rsud},
    {"rsup", &ControllerReadings::rsup},
    {"rt", &ControllerReadings::rt},
}};
static_assert(std::is_sorted(kVariablesInKeyOrder.begin(), kVariablesInKeyOrder.end(),
                             [](const Variable& left, const Variable& right) {
                                 return left.name < right.name;
                             }));

using NameSet = std::bitset<kVariablesInKeyOrder.size()>;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Only ASCII letters: bytes 0x80 to 0xFF are never case-mapped.
char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

using Values = std::array<float, kVariablesInKeyOrder.size()>;

// What the table was last given, bit for bit; a NaN included.
Values lastWritten;

// The entries are made once; after that a refresh only overwrites values, in
// key order, without building or comparing a single key. The nine templates
// of a frame see the same readings, so only the first of them walks the tree.
Values refreshVariableTable() {
    Values values;
    for (std::size_t index = 0; index < values.size(); ++index) {
        values[index] = ControllerValues.*kVariablesInKeyOrder[index].value;
    }
    if (VariableTable.size() != kVariablesInKeyOrder.size()) {
        for (const Variable& variable : kVariablesInKeyOrder) {
            VariableTable.insert_or_assign(std::string(variable.name), 0.0f);
        }
    } else if (std::memcmp(values.data(), lastWritten.data(), sizeof(Values)) == 0) {
        return values;
    }
    auto entry = VariableTable.begin();
    for (const float value : values) {
        (entry++)->second = value;
    }
    lastWritten = values;
    return values;
}

// Between "digit(", ")digit" and ")letter" a '*' is implied. Each pair is
// judged on the template's own bytes, so an inserted '*' never takes part.
bool impliesMultiplication(char left, char right) {
    return (right == '(' && isDigit(left)) || (left == ')' && (isDigit(right) || isLetter(right)));
}

// The bytes between implied '*' are copied as whole runs; the search text is
// the output lower-cased.
void insertImpliedMultiplications(std::string_view text, std::string& output) {
    output.clear();
    std::size_t runStart = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (impliesMultiplication(text[i - 1], text[i])) {
            output.append(text, runStart, i - runStart);
            output.push_back('*');
            runStart = i;
        }
    }
    output.append(text, runStart);
}

void lowerCase(std::string_view text, std::string& lower) {
    lower.assign(text);
    for (char& c : lower) {
        c = lowerCase(c);
    }
}

// The names that occur in a lower-case text.
NameSet namesIn(std::string_view search) {
    NameSet present;
    for (std::size_t index = 0; index < kVariablesInKeyOrder.size(); ++index) {
        present[index] = search.find(kVariablesInKeyOrder[index].name) != std::string_view::npos;
    }
    return present;
}

// Whether the text that the pieces so far stand for ends in a digit. A
// finite number text always does.
bool endsInDigit(const std::vector<TemplatePiece>& pieces, std::string_view search) {
    if (pieces.empty()) {
        return false;
    }
    const TemplatePiece& last = pieces.back();
    switch (last.kind) {
        case TemplatePiece::Kind::Number:
            return true;
        case TemplatePiece::Kind::Star:
            return false;
        case TemplatePiece::Kind::Text:
            break;
    }
    return isDigit(search[last.start + last.length - 1]);
}

// One name's turn on a text piece: the piece is cut around each occurrence,
// exactly as substituteName edits the text.
void cutAroundName(const TemplatePiece& piece, std::size_t variable, std::string_view search,
                   std::vector<TemplatePiece>& cut) {
    const std::string_view name = kVariablesInKeyOrder[variable].name;
    const std::string_view text = search.substr(piece.start, piece.length);
    std::size_t from = 0;
    for (std::size_t found = text.find(name); found != std::string_view::npos;
         found = text.find(name, from)) {
        if (found > from) {
            cut.push_back({TemplatePiece::Kind::Text, piece.start + from, found - from, 0});
        }
        if (endsInDigit(cut, search)) {
            cut.push_back({TemplatePiece::Kind::Star, 0, 0, 0});
        }
        cut.push_back({TemplatePiece::Kind::Number, 0, 0, variable});
        from = found + name.size();
    }
    if (from < text.size()) {
        cut.push_back({TemplatePiece::Kind::Text, piece.start + from, text.size() - from, 0});
    }
}

// The substitution carried out on pieces instead of bytes. While every value
// is finite, a number text ends in a digit and holds no letter, so where names
// are found and where a '*' goes do not depend on the values: the pieces are
// worked out once, and each frame only writes the numbers in.
void planPieces(SubstitutionBuffers& buffers) {
    std::vector<TemplatePiece>& pieces = buffers.pieces;
    pieces.clear();
    if (!buffers.startSearch.empty()) {
        pieces.push_back({TemplatePiece::Kind::Text, 0, buffers.startSearch.size(), 0});
    }
    std::vector<TemplatePiece> cut;
    for (std::size_t variable = 0; variable < kVariablesInKeyOrder.size(); ++variable) {
        if (!buffers.namesInTemplate.test(variable)) {
            continue;
        }
        cut.clear();
        const std::size_t nameLength = kVariablesInKeyOrder[variable].name.size();
        for (const TemplatePiece& piece : pieces) {
            // Most pieces are the short runs between names; none can hold one.
            if (piece.kind == TemplatePiece::Kind::Text && piece.length >= nameLength) {
                cutAroundName(piece, variable, buffers.startSearch, cut);
            } else {
                cut.push_back(piece);
            }
        }
        pieces.swap(cut);
    }
}

// Everything about a template that does not depend on the values, worked out
// again only when the template changed.
void learnTemplate(std::string_view templateText, SubstitutionBuffers& buffers) {
    if (templateText == buffers.lastTemplate) {
        return;
    }
    buffers.lastTemplate.assign(templateText);
    buffers.piecesWrittenWith.reset();
    insertImpliedMultiplications(templateText, buffers.startOutput);
    lowerCase(buffers.startOutput, buffers.startSearch);
    buffers.namesInTemplate = namesIn(buffers.startSearch);
    planPieces(buffers);
}

// The names that can be found at their turn. Number texts of finite values
// hold no letter, so then only names already in the template can turn up. A
// NaN is written "nan", whose 'n' can complete a name ending in "n" that is
// searched later; then every name is searched.
NameSet namesToSearch(const SubstitutionBuffers& buffers, const Values& values) {
    if (std::any_of(values.begin(), values.end(), [](float value) { return std::isnan(value); })) {
        return NameSet().set();
    }
    return buffers.namesInTemplate;
}

// A negative value is written '~' and its magnitude: a '-' would lose the
// blank in front of it (blanks next to an operator are dropped) and join the
// number to the word before. Command-line evaluation reads '~' as '-'.
void appendNumberText(float value, std::string& out) {
    const double widened = value;
    if (widened < 0.0) {
        out.push_back('~');
    }
    appendFourDecimals(widened, out);
}

// The output text and its lower-case twin, in which names are searched: every
// edit lands at the same place in both, and a number text holds no letter, so
// the twin stays the lower-case form of the output throughout. Occurrences are
// taken left to right, each search resuming behind the number just put in; a
// name right after a digit (also the end of a number put in earlier) gets a
// '*' in front. The edited texts are built aside and copied back, so a name
// that occurs many times costs one pass, not one shift of the text each; a
// copy rather than a swap keeps each buffer in one role, so both settle at
// their working size in the first frame.
void substituteName(SubstitutionBuffers& buffers, std::string_view name, float value) {
    std::size_t found = buffers.search.find(name);
    if (found == std::string::npos) {
        return;
    }
    std::string& output = buffers.editedOutput;
    std::string& search = buffers.editedSearch;
    output.clear();
    search.clear();
    std::size_t copiedUpTo = 0;
    while (found != std::string::npos) {
        output.append(buffers.output, copiedUpTo, found - copiedUpTo);
        search.append(buffers.search, copiedUpTo, found - copiedUpTo);
        if (!search.empty() && isDigit(search.back())) {
            output.push_back('*');
            search.push_back('*');
        }
        const std::size_t numberStart = output.size();
        appendNumberText(value, output);
        search.append(output, numberStart);
        copiedUpTo = found + name.size();
        found = buffers.search.find(name, copiedUpTo);
    }
    output.append(buffers.output, copiedUpTo);
    search.append(buffers.search, copiedUpTo);
    buffers.output.assign(output);
    buffers.search.assign(search);
}

// Whether output still holds what the pieces give with these values: only
// the values of the names in the template count.
bool namesKeptTheirValues(const SubstitutionBuffers& buffers, const Values& values) {
    if (!buffers.piecesWrittenWith) {
        return false;
    }
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (buffers.namesInTemplate.test(index) &&
            bitPattern<std::uint32_t>(values[index]) !=
                bitPattern<std::uint32_t>((*buffers.piecesWrittenWith)[index])) {
            return false;
        }
    }
    return true;
}

void writePieces(const SubstitutionBuffers& buffers, const Values& values, std::string& output) {
    output.clear();
    for (const TemplatePiece& piece : buffers.pieces) {
        switch (piece.kind) {
            case TemplatePiece::Kind::Text:
                output.append(buffers.startOutput, piece.start, piece.length);
                break;
            case TemplatePiece::Kind::Star:
                output.push_back('*');
                break;
            case TemplatePiece::Kind::Number:
                appendNumberText(values[piece.variable], output);
                break;
        }
    }
}

// The substitution done on the text itself, name by name, for values whose
// text holds letters ("inf", "nan"), where the pieces do not hold.
void substituteNameByName(SubstitutionBuffers& buffers, const Values& values) {
    buffers.output = buffers.startOutput;
    buffers.search = buffers.startSearch;
    const NameSet names = namesToSearch(buffers, values);
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (names.test(index)) {
            substituteName(buffers, kVariablesInKeyOrder[index].name, values[index]);
        }
    }
}

}  // namespace

const std::string& substituteVariables(std::string_view templateText,
                                       SubstitutionBuffers& buffers) {
    const Values values = refreshVariableTable();
    learnTemplate(templateText, buffers);
    buffers.outputRewritten = true;
    if (!std::all_of(values.begin(), values.end(),
                     [](float value) { return std::isfinite(value); })) {
        substituteNameByName(buffers, values);
        buffers.piecesWrittenWith.reset();
    } else if (!namesKeptTheirValues(buffers, values)) {
        writePieces(buffers, values, buffers.output);
        buffers.piecesWrittenWith = values;
    } else {
        buffers.outputRewritten = false;
    }
    return buffers.output;
}

std::string substituteVariables(const std::string& templateText) {
    SubstitutionBuffers buffers;
    substituteVariables(std::string_view(templateText), buffers);
    return std::move(buffers.output);
}

}  // namespace sw
