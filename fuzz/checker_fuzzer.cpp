// Arbitrary bytes as a template through the checker. Whatever the template,
// the check ends, every finding points at a byte of the template and has a
// name and a sentence, and listening to the pipeline changes nothing it
// sends: the line the module's own path yields equals the observed one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "stickweaver/checker/line_record.h"
#include "stickweaver/checker/template_check.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/template_line.h"
#include "stickweaver/templates/variable_substitution.h"
#include "support/fuzz_check.h"

namespace {

using fuzz_check::require;

// A small grid keeps one input quick; the grid's ends and zero are still in.
constexpr std::uint64_t kReadingLimit = 64;

// Long templates add nothing the short ones do not show, only time.
constexpr std::size_t kMaxTemplate = 256;

void observingChangesNothing(const std::string& templateText, const sw::RawGamepad& pad) {
    const sw::SubstitutionValues values = sw::substitutionValues(sw::readingsFromGamepad(pad));
    sw::TemplateLine module;
    sw::TemplateLine observed;
    sw::checker::LineRecord record;
    const std::string* plain = module.yield(templateText, values);
    const std::string* heard = observed.yield(templateText, values, record);
    require((plain == nullptr) == (heard == nullptr),
            "an observed yield sends when the module's does");
    if (plain != nullptr) {
        fuzz_check::requireEqual(*heard, *plain, "an observed line equals the module's");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string templateText(reinterpret_cast<const char*>(data),
                                   size < kMaxTemplate ? size : kMaxTemplate);
    sw::checker::CheckSettings settings;
    settings.readingLimit = kReadingLimit;
    settings.variableKnown = [](std::string_view name) { return name.size() % 2 == 0; };
    const sw::checker::TemplateCheck check = sw::checker::checkTemplate(templateText, settings);
    for (const sw::checker::Finding& finding : check.findings) {
        require(finding.position < templateText.size(), "a finding points into the template");
        require(!finding.name.empty() && !finding.sentence.empty(),
                "a finding has a name and a sentence");
    }
    // The grid always holds each input's ends, zero and the readings beside
    // zero (five of a stick axis, three of a trigger), whatever the limit.
    constexpr std::uint64_t kFewestGrid = 5 * 5 * 5 * 5 * 3 * 3;
    require(
        check.range.everyReading || check.range.readings <= std::max(kReadingLimit, kFewestGrid),
        "a grid stays within its limit");
    observingChangesNothing(templateText, {0, 0, 0, 0, 0, 0});
    observingChangesNothing(templateText, {255, 128, -32768, -1, 1, 32767});
    return 0;
}
