/*
 * Puts one number to the host's value rule and recasts the answer as the checker's own verdict
 * type. The outcome is mapped to a kind first; the host's wording is fetched afterwards, for a
 * number it does not simply take.
 */
#include "web/check_verdict.h"

namespace web {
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
    // Taken breaks out to here, as would a value outside the enumerators, so every path returns a
    // kind.
    return sw::checker::HostVerdict::Kind::Taken;
}

}  // namespace

sw::checker::HostVerdict checkVerdict(float value, host::VariableKind kind,
                                      const host::VariableLimits& limits) {
    const host::ValueOutcome outcome =
        host::numberOutcome(static_cast<double>(value), kind, limits);
    const sw::checker::HostVerdict::Kind verdict = verdictKind(outcome.verdict);
    if (verdict == sw::checker::HostVerdict::Kind::Taken) {
        return sw::checker::HostVerdict{};
    }
    return sw::checker::HostVerdict{verdict,
                                    host::verdictAhead(outcome, host::storedText(outcome, kind))};
}

}  // namespace web
