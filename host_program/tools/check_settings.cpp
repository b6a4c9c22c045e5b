/*
 * Turns a variable lookup into the two questions the checker asks, and lays out the checker's
 * answer as aligned console lines.
 */
#include "tools/check_settings.h"

#include <utility>

#include "web/check_verdict.h"

namespace host_program {

sw::checker::CheckSettings checkSettings(VariableFinder variable) {
    sw::checker::CheckSettings settings;
    // Each lambda holds its own copy of the lookup, so the settings can outlive this call;
    // whatever the lookup itself refers to must live as long as they do.
    settings.variableKnown = [variable](std::string_view name) {
        return variable(std::string(name)).has_value();
    };
    // The host's one rule for set values, worded as the host words it.
    settings.hostVerdict = [variable](std::string_view name, float value) {
        const std::optional<VariableShape> shape = variable(std::string(name));
        if (!shape) {
            return sw::checker::HostVerdict{};
        }
        return web::checkVerdict(value, shape->kind, shape->limits);
    };
    return settings;
}

// Under explain's labels, which are 13 columns wide.
std::vector<std::string> checkLines(const sw::checker::TemplateCheck& check) {
    constexpr std::string_view kRange = "range: ";
    const std::string indent(13, ' ');
    std::vector<std::string> lines;
    if (check.findings.empty()) {
        lines.emplace_back("findings:    none");
    }
    for (const sw::checker::Finding& finding : check.findings) {
        lines.push_back("finding:     " + sw::checker::findingLine(finding));
    }
    for (const std::string& line : sw::checker::rangeLines(check.range)) {
        // The head line swaps its 7-character "range: " for "range:" and 7 spaces, 6 + 7 = 13
        // columns. Other lines trade their first two characters for the full indent, so they must
        // have at least two.
        const bool head = line.compare(0, kRange.size(), kRange) == 0;
        lines.push_back(head ? "range:" + indent.substr(6) + line.substr(kRange.size())
                             : indent + line.substr(2));
    }
    return lines;
}

}  // namespace host_program
