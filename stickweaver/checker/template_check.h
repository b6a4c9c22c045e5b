#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "stickweaver/checker/finding.h"
#include "stickweaver/checker/template_range.h"
#include "stickweaver/templates/console_names.h"
#include "stickweaver/templates/text.h"

namespace sw::checker {

// What the host does with a number set into a variable, as the caller's host
// words it (the checker knows no host): Taken needs no words.
struct HostVerdict {
    enum class Kind : std::uint8_t { Taken, Refused, Clamped, Converted };
    Kind kind = Kind::Taken;
    std::string words;  // e.g. "the host will clamp it to 3, its maximum"
};

struct CheckSettings {
    // Whether the console knows a variable of this name; empty when the
    // known variables are not known, and then no name is called unknown.
    std::function<bool(std::string_view name)> variableKnown;
    // What the host makes of a value set into a variable; empty: not asked.
    std::function<HostVerdict(std::string_view name, float value)> hostVerdict;
    std::uint64_t readingLimit = 65536;
};

struct TemplateCheck {
    std::vector<Finding> findings;  // by position
    TemplateRange range;
};

// Every finding of one template: its text's, and those of its range (a word
// that fails or is not a number at some readings, a value the host would
// refuse, clamp or convert, a direct set of a variable the host does not
// know). Raises nothing but std::bad_alloc.
TemplateCheck checkTemplate(TextView templateText, const CheckSettings& settings);

// To each slot's check (of that slot's template alone), a finding on each
// slot whose direct set drives a variable that an earlier slot drives too;
// the findings stay sorted. Slots are 0-based here. A caller that keeps each
// slot's check until its template changes checks only that one again.
void addSameVariableFindings(const std::array<std::string, kTemplateSlots>& templates,
                             std::array<TemplateCheck, kTemplateSlots>& checks);

// Every slot's check, with a finding on each slot whose direct set drives a
// variable that an earlier slot drives too. Slots are 0-based here.
std::array<TemplateCheck, kTemplateSlots> checkSlots(
    const std::array<std::string, kTemplateSlots>& templates, const CheckSettings& settings);

// The range in lines for a player: what is sent, its lowest and highest
// value, at rest, and where nothing goes, a word fails or single precision
// moved the six decimals.
std::vector<std::string> rangeLines(const TemplateRange& range);

// A finding as a line: "NAME at byte N: sentence" (N 1-based).
std::string findingLine(const Finding& finding);

}  // namespace sw::checker
