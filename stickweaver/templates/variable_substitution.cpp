#include "stickweaver/templates/variable_substitution.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "stickweaver/templates/bit_pattern.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/number_text.h"

namespace sw {

std::map<std::string, float> VariableTable;

namespace {

struct Variable {
    const char* name;
    std::size_t length;
    float ControllerReadings::*value;
};

// In the table's byte-wise key order, which is the order of substitution.
constexpr std::array<Variable, kControllerValueCount> kVariablesInKeyOrder = [] {
    std::array<Variable, kControllerValueCount> variables{};
    for (std::size_t i = 0; i < variables.size(); ++i) {
        const ControllerValue& value = kControllerValueTable[i];
        variables[i] = {value.name, std::string_view(value.name).size(), value.member};
    }
    std::sort(variables.begin(), variables.end(), [](const Variable& left, const Variable& right) {
        return std::string_view(left.name) < std::string_view(right.name);
    });
    return variables;
}();

// Spelled out for the counting build, whose text type counts a length taken.
TextView nameOf(const Variable& variable) {
    return TextView(variable.name, variable.length);
}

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

using Values = SubstitutionValues;
static_assert(std::tuple_size_v<Values> == kVariablesInKeyOrder.size());

// What the table was last given, bit for bit; a NaN included.
Values lastWritten;

// Between "digit(", ")digit" and ")letter" a '*' is implied. Each pair is
// judged on the template's own bytes, so an inserted '*' never takes part.
bool impliesMultiplication(char left, char right) {
    return (right == '(' && isDigit(left)) || (left == ')' && (isDigit(right) || isLetter(right)));
}

// The bytes between implied '*' are copied as whole runs, into a text sized
// for them first; the search text is the output lower-cased.
void insertImpliedMultiplications(TextView text, Text& output) {
    std::size_t implied = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        implied += impliesMultiplication(text[i - 1], text[i]) ? 1u : 0u;
    }
    output.clear();
    output.reserve(text.size() + implied);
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

void lowerCase(TextView text, Text& lower) {
    lower.assign(text);
    for (char& c : lower) {
        c = lowerCase(c);
    }
}

// The names that occur in a lower-case text.
NameSet namesIn(TextView search) {
    NameSet present;
    for (std::size_t index = 0; index < kVariablesInKeyOrder.size(); ++index) {
        present[index] = search.find(nameOf(kVariablesInKeyOrder[index])) != TextView::npos;
    }
    return present;
}

// While the pieces are worked out, each name taken is written over in the
// search text: its last bytes with a digit, as the number put in for it ends
// in one, so that no later name matches across it and a name right behind it
// gets its '*'; its first byte with a control byte that says which name it
// was and whether a '*' goes before its number. Neither is ever a letter.
constexpr char kTakenByte = '0';

char nameStartByte(std::size_t variable, bool star) {
    return static_cast<char>(1 + 2 * variable + (star ? 1 : 0));
}

// One name's turn, as substituteName takes it on the text: its occurrences in
// what the earlier names left, from left to right, each search resuming
// behind the occurrence just taken. A '*' goes before the number when the
// byte in front is a digit. Returns how many occurrences it took.
std::size_t takeName(std::size_t variable, Text& search) {
    const TextView name = nameOf(kVariablesInKeyOrder[variable]);
    std::size_t taken = 0;
    for (std::size_t found = search.find(name); found != Text::npos;
         found = search.find(name, found + name.size())) {
        const bool star = found > 0 && isDigit(search[found - 1]);
        search[found] = nameStartByte(variable, star);
        std::fill_n(search.begin() + static_cast<std::ptrdiff_t>(found + 1), name.size() - 1,
                    kTakenByte);
        ++taken;
    }
    return taken;
}

// The pieces that the names taken in the search text stand for, left to
// right; the search text gets its bytes back on the way. A byte that differs
// from the lower-cased template begins a name taken.
void piecesFromTakenNames(SubstitutionBuffers& buffers) {
    const Text& templateBytes = buffers.startOutput;
    Text& search = buffers.startSearch;
    std::size_t runStart = 0;
    std::size_t position = 0;
    while (position < search.size()) {
        if (search[position] == lowerCase(templateBytes[position])) {
            ++position;
            continue;
        }
        const auto code = static_cast<std::size_t>(search[position] - 1);
        const std::size_t variable = code / 2;
        buffers.pieces.push_back(
            {runStart, position - runStart, static_cast<std::uint8_t>(variable), code % 2 != 0});
        const std::size_t end = position + kVariablesInKeyOrder[variable].length;
        for (; position < end; ++position) {
            search[position] = lowerCase(templateBytes[position]);
        }
        runStart = position;
    }
    if (position > runStart) {
        buffers.pieces.push_back({runStart, position - runStart, TemplatePiece::kNoName, false});
    }
}

// The substitution carried out on the search text instead of the output.
// While every value is finite, a number text ends in a digit and holds no
// letter, so where names are found and where a '*' goes do not depend on the
// values: the pieces are worked out once, and each frame only writes the
// numbers in. Each name looks through the template once, the pieces are
// written once and nothing is allocated on the side, so a new template costs
// time in proportion to its length.
void planPieces(SubstitutionBuffers& buffers) {
    std::size_t occurrences = 0;
    for (std::size_t variable = 0; variable < kVariablesInKeyOrder.size(); ++variable) {
        if (buffers.namesInTemplate.test(variable)) {
            occurrences += takeName(variable, buffers.startSearch);
        }
    }
    // One piece for each occurrence, and one for the bytes after the last.
    buffers.pieces.clear();
    buffers.pieces.reserve(occurrences + 1);
    piecesFromTakenNames(buffers);
}

// Everything about a template that does not depend on the values, worked out
// again only when the template changed.
void learnTemplate(TextView templateText, SubstitutionBuffers& buffers) {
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
void appendNumberText(float value, Text& out) {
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
void substituteName(SubstitutionBuffers& buffers, TextView name, float value) {
    std::size_t found = buffers.search.find(name);
    if (found == Text::npos) {
        return;
    }
    Text& output = buffers.editedOutput;
    Text& search = buffers.editedSearch;
    output.clear();
    search.clear();
    std::size_t copiedUpTo = 0;
    while (found != Text::npos) {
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

// Each name's number text is written once, and the output is sized for the
// whole before the pieces go in: a long template is copied once, not once
// for every doubling of its text.
void writePieces(SubstitutionBuffers& buffers, const Values& values) {
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (buffers.namesInTemplate.test(index)) {
            buffers.numberTexts[index].clear();
            appendNumberText(values[index], buffers.numberTexts[index]);
        }
    }
    std::size_t length = 0;
    for (const TemplatePiece& piece : buffers.pieces) {
        length += piece.length;
        if (piece.variable != TemplatePiece::kNoName) {
            length += (piece.star ? 1 : 0) + buffers.numberTexts[piece.variable].size();
        }
    }
    Text& output = buffers.output;
    output.clear();
    output.reserve(length);
    for (const TemplatePiece& piece : buffers.pieces) {
        output.append(buffers.startOutput, piece.start, piece.length);
        if (piece.variable == TemplatePiece::kNoName) {
            continue;
        }
        if (piece.star) {
            output.push_back('*');
        }
        output += buffers.numberTexts[piece.variable];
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
            substituteName(buffers, nameOf(kVariablesInKeyOrder[index]), values[index]);
        }
    }
}

}  // namespace

TextView variableNameInKeyOrder(std::size_t index) {
    return nameOf(kVariablesInKeyOrder.at(index));
}

SubstitutionValues substitutionValues(const ControllerReadings& readings) {
    SubstitutionValues values;
    for (std::size_t index = 0; index < values.size(); ++index) {
        values[index] = readings.*kVariablesInKeyOrder[index].value;
    }
    return values;
}

// The entries are made once; after that a refresh only overwrites values, in
// key order, without building or comparing a single key, and only when they
// changed since the last refresh.
void refreshVariableTable(const SubstitutionValues& values) {
    if (VariableTable.size() != kVariablesInKeyOrder.size()) {
        for (const Variable& variable : kVariablesInKeyOrder) {
            VariableTable.insert_or_assign(std::string(variable.name, variable.length), 0.0f);
        }
    } else if (std::memcmp(values.data(), lastWritten.data(), sizeof(Values)) == 0) {
        return;
    }
    auto entry = VariableTable.begin();
    for (const float value : values) {
        (entry++)->second = value;
    }
    lastWritten = values;
}

const Text& substituteVariables(TextView templateText, const SubstitutionValues& values,
                                SubstitutionBuffers& buffers) {
    learnTemplate(templateText, buffers);
    buffers.outputRewritten = true;
    if (!std::all_of(values.begin(), values.end(),
                     [](float value) { return std::isfinite(value); })) {
        substituteNameByName(buffers, values);
        buffers.piecesWrittenWith.reset();
    } else if (!namesKeptTheirValues(buffers, values)) {
        writePieces(buffers, values);
        buffers.piecesWrittenWith = values;
    } else {
        buffers.outputRewritten = false;
    }
    return buffers.output;
}

Text substituteVariables(const Text& templateText) {
    const SubstitutionValues values = substitutionValues(ControllerValues);
    refreshVariableTable(values);
    SubstitutionBuffers buffers;
    substituteVariables(TextView(templateText), values, buffers);
    return std::move(buffers.output);
}

}  // namespace sw
