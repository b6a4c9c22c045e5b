/*
 * Picks the route a delivered line takes and gives each route its name as text. The first
 * condition that holds wins, so the line is not even split when forceExecute or logFlag is set.
 */
#include "web/line_route.h"

#include <algorithm>
#include <utility>

namespace web {

LineRoute routeOf(const sw::Text& line, bool forceExecute, bool logFlag) {
    if (forceExecute) {
        return {RouteKind::ForcedExecute, {}, 0};
    }
    if (logFlag) {
        return {RouteKind::LogFlag, {}, 0};
    }
    sw::DirectSetSplit split = sw::splitDirectSet(line);
    if (split.candidate) {
        return {RouteKind::DirectSetCandidate, std::move(*split.candidate), 0};
    }
    if (split.refusal == sw::DirectSetRefusal::ValueNotNumber) {
        return {RouteKind::ValueNotNumber, {}, 0};
    }
    // Reached with neither a candidate nor ValueNotNumber. Spaces alone are counted, not tabs:
    // "echo lsup rsdown" would give 2.
    const auto blanks = static_cast<std::size_t>(std::count(line.begin(), line.end(), ' '));
    return {RouteKind::NotOneBlank, {}, blanks};
}

std::string_view routeKindName(RouteKind kind) {
    switch (kind) {
        case RouteKind::ForcedExecute:
            return "forcedExecute";
        case RouteKind::LogFlag:
            return "logFlag";
        case RouteKind::NotOneBlank:
            return "notOneBlank";
        case RouteKind::ValueNotNumber:
            return "valueNotNumber";
        case RouteKind::DirectSetCandidate:
            return "directSetCandidate";
    }
    return "unknown";
}

}  // namespace web
