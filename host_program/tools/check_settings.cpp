#include "tools/check_settings.h"

#include <utility>

#include "host/value_rule.h"

namespace host_program {
namespace {

sw::checker::HostVerdict::Kind verdictKind(host::ValueVerdict verdict) {
    switch (verdict) {
        case host::ValueVerdict::Refused:
            return sw::checker::HostVerdict::Kind::Refused;
        case host::ValueVerdict::Clamped:
            return sw::checker::HostVerdict::Kind::Clamped;
        case host::ValueVerdict::Converted:
            return sw::checker::HostVerdict::Kind::Converted;
        case host::ValueVerdict::Taken:
            break;
    }
    return sw::checker::HostVerdict::Kind::Taken;
}

}  // namespace

sw::checker::CheckSettings checkSettings(VariableFinder variable) {
    sw::checker::CheckSettings settings;
    settings.variableKnown = [variable](std::string_view name) {
        return variable(std::string(name)).has_value();
    };
    // The host's one rule for set values, worded as the host words it.
    settings.hostVerdict = [variable](std::string_view name, float value) {
        const std::optional<VariableShape> shape = variable(std::string(name));
        if (!shape) {
            return sw::checker::HostVerdict{};
        }
        const host::ValueOutcome outcome =
            host::numberOutcome(static_cast<double>(value), shape->kind, shape->limits);
        const sw::checker::HostVerdict::Kind kind = verdictKind(outcome.verdict);
        if (kind == sw::checker::HostVerdict::Kind::Taken) {
            return sw::checker::HostVerdict{};
        }
        return sw::checker::HostVerdict{
            kind, host::verdictAhead(outcome, host::storedText(outcome, shape->kind))};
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
        const bool head = line.compare(0, kRange.size(), kRange) == 0;
        lines.push_back(head ? "range:" + indent.substr(6) + line.substr(kRange.size())
                             : indent + line.substr(2));
    }
    return lines;
}

}  // namespace host_program
