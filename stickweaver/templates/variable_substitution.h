#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/text.h"

namespace sw {

// Lower-case variable name to its value as of the last substituteVariables
// call. Its byte-wise key order is the order in which names are substituted.
// Only the module's own substitution writes it; a tool that substitutes with
// readings of its own leaves it alone.
extern std::map<std::string, float> VariableTable;

// The fifteen values in VariableTable's key order, the order of substitution.
using SubstitutionValues = std::array<float, kControllerValueCount>;
SubstitutionValues substitutionValues(const ControllerReadings& readings);

// The index-th name in that order, as TemplatePiece::variable counts them.
TextView variableNameInKeyOrder(std::size_t index);

// Writes the values into VariableTable, making its fifteen entries the first
// time. Raises nothing but std::bad_alloc.
void refreshVariableTable(const SubstitutionValues& values);

// Returns templateText with every controller variable name (any letter case,
// also inside longer words) replaced by its current value with four decimals,
// '~' for a value below zero, and with '*' made explicit in "2(", ")2", ")x"
// and before a name that follows a digit. Refreshes VariableTable from
// ControllerValues first. Raises nothing but std::bad_alloc.
Text substituteVariables(const Text& templateText);

// One piece of a substituted template: a run of the template's bytes (once
// the implied '*' are in), then the number text of a name, with a '*' in
// front of it where the name followed a digit. Only the last piece may end
// without a name.
struct TemplatePiece {
    static constexpr std::uint8_t kNoName = 0xFF;
    std::size_t start = 0;            // where the run begins in startOutput
    std::size_t length = 0;           // how many bytes it has
    std::uint8_t variable = kNoName;  // the name's place in key order
    bool star = false;
};

// The texts a substitution works in, and what it learnt of the template it
// saw last. A caller that substitutes every frame keeps one per template slot
// and passes it in each time: a template that has not changed is then not
// looked through again, and one of unchanged length costs no allocation.
struct SubstitutionBuffers {
    // Known from lastTemplate alone: its texts once the implied '*' are in,
    // which names occur in it (bit i: the i-th name in key order), and the
    // pieces it becomes while every value is finite. The empty start is what
    // the empty template gives.
    Text lastTemplate;
    Text startOutput;
    Text startSearch;
    std::bitset<kControllerValueCount> namesInTemplate;
    std::vector<TemplatePiece> pieces;
    // The values (bit for bit) that the pieces last gave output with; none
    // while output came another way. As long as the template's names keep
    // these values, output is still the text.
    std::optional<std::array<float, kControllerValueCount>> piecesWrittenWith;
    // The number text of each name in the template, as the pieces last wrote it.
    std::array<Text, kControllerValueCount> numberTexts;
    // Whether the last call wrote output afresh; when false, output is the
    // text the call before gave.
    bool outputRewritten = false;

    Text output;
    Text search;
    Text editedOutput;
    Text editedSearch;
};

// substituteVariables with the given values instead of ControllerValues, into
// buffers.output, which the result refers to. Leaves VariableTable alone.
const Text& substituteVariables(TextView templateText, const SubstitutionValues& values,
                                SubstitutionBuffers& buffers);

}  // namespace sw
