#include "stickweaver/templates/variable_substitution.h"

#include <string_view>
#include <utility>

#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/number_text.h"

namespace sw {

std::map<std::string, float> VariableTable;

static bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

static bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Only ASCII letters: bytes 0x80 to 0xFF are never case-mapped.
static std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

static void refreshVariableTable() {
    const ControllerReadings& v = ControllerValues;
    VariableTable.insert_or_assign("lt", v.lt);
    VariableTable.insert_or_assign("rt", v.rt);
    VariableTable.insert_or_assign("lsup", v.lsup);
    VariableTable.insert_or_assign("lsdown", v.lsdown);
    VariableTable.insert_or_assign("lsleft", v.lsleft);
    VariableTable.insert_or_assign("lsright", v.lsright);
    VariableTable.insert_or_assign("rsup", v.rsup);
    VariableTable.insert_or_assign("rsdown", v.rsdown);
    VariableTable.insert_or_assign("rsleft", v.rsleft);
    VariableTable.insert_or_assign("rsright", v.rsright);
    VariableTable.insert_or_assign("lsud", v.lsud);
    VariableTable.insert_or_assign("rsud", v.rsud);
    VariableTable.insert_or_assign("lslr", v.lslr);
    VariableTable.insert_or_assign("rslr", v.rslr);
    VariableTable.insert_or_assign("bt", v.bt);
}

// Between "digit(", ")digit" and ")letter" a '*' is implied. Each pair is
// judged on the template's own bytes, so an inserted '*' never takes part.
static bool impliesMultiplication(char left, char right) {
    return (right == '(' && isDigit(left)) || (left == ')' && (isDigit(right) || isLetter(right)));
}

static std::string withExplicitMultiplication(std::string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && impliesMultiplication(text[i - 1], text[i])) {
            result.push_back('*');
        }
        result.push_back(text[i]);
    }
    return result;
}

// A negative value is written '~' and its magnitude: a '-' would lose the
// blank in front of it (blanks next to an operator are dropped) and join the
// number to the word before. Command-line evaluation reads '~' as '-'.
static std::string numberText(float value) {
    const double widened = value;
    if (widened < 0.0) {
        return "~" + formatFourDecimals(-widened);
    }
    return formatFourDecimals(widened);
}

// The output text and its lower-case twin, in which names are searched. Every
// edit lands at the same place in both, and a number text holds no letter, so
// the twin stays the lower-case form of the output throughout.
struct WorkingTexts {
    std::string output;
    std::string search;
};

// Occurrences are taken left to right, each search resuming behind the number
// just put in; a name right after a digit (also the end of a number put in
// earlier) gets a '*' in front.
static void substituteName(WorkingTexts& texts, const std::string& name, float value) {
    std::size_t found = texts.search.find(name);
    if (found == std::string::npos) {
        return;
    }
    const std::string number = numberText(value);
    WorkingTexts edited;
    std::size_t copiedUpTo = 0;
    while (found != std::string::npos) {
        edited.output.append(texts.output, copiedUpTo, found - copiedUpTo);
        edited.search.append(texts.search, copiedUpTo, found - copiedUpTo);
        if (!edited.search.empty() && isDigit(edited.search.back())) {
            edited.output.push_back('*');
            edited.search.push_back('*');
        }
        edited.output += number;
        edited.search += number;
        copiedUpTo = found + name.size();
        found = texts.search.find(name, copiedUpTo);
    }
    edited.output.append(texts.output, copiedUpTo);
    edited.search.append(texts.search, copiedUpTo);
    texts = std::move(edited);
}

std::string substituteVariables(const std::string& templateText) {
    refreshVariableTable();
    WorkingTexts texts;
    texts.output = withExplicitMultiplication(templateText);
    texts.search = lowerCase(texts.output);
    for (const auto& [name, value] : VariableTable) {
        substituteName(texts, name, value);
    }
    return std::move(texts.output);
}

}  // namespace sw
