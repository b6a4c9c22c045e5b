#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "stickweaver/templates/console_names.h"
#include "web/known_variables.h"

// What the page gave the pipeline, which each of its bindings reads: the
// frame's (playground_bindings.cpp) and the checker's (checker_bindings.cpp).
namespace web::page {

extern std::array<std::string, sw::kTemplateSlots> templates;

// The page's list of the game's variables; without one every name counts as
// known, a float without limits, as the host's "cvar NAME 0" makes one.
extern std::optional<KnownVariables> knownVariables;

// The variable of that name as the page knows it.
KnownVariable shapeOf(std::string_view name);

}  // namespace web::page
