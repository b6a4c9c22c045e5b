#pragma once

#include "stickweaver/checker/template_check.h"
#include "tools/explain.h"

namespace host_program {

// What the host knows of its variables, as the checker asks it: whether a
// name is known, and what the host's value rule makes of a number set into
// it. variable is asked for each name; nullopt: no such variable.
using VariableFinder = std::function<std::optional<VariableShape>(const std::string&)>;
sw::checker::CheckSettings checkSettings(VariableFinder variable);

// The check of a template in console lines: each finding, then the range.
std::vector<std::string> checkLines(const sw::checker::TemplateCheck& check);

}  // namespace host_program
