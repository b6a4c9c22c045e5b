#pragma once

#include <cstddef>
#include <string_view>

#include "stickweaver/templates/delivery_rules.h"
#include "stickweaver/templates/text.h"

namespace web {

// How a delivered line goes, before the host is asked about a variable's name.
enum class RouteKind { ForcedExecute, LogFlag, NotOneBlank, ValueNotNumber, DirectSetCandidate };

struct LineRoute {
    RouteKind kind = RouteKind::ForcedExecute;
    sw::DirectSetCandidate candidate{};  // DirectSetCandidate only
    std::size_t blanks = 0;              // NotOneBlank only
};

// The dispatch's order: forced execute, then the log flag, then the shape of
// the line as splitDirectSet sees it.
LineRoute routeOf(const sw::Text& line, bool forceExecute, bool logFlag);

std::string_view routeKindName(RouteKind kind);

}  // namespace web
