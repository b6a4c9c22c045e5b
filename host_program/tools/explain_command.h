#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "console/console.h"
#include "stickweaver/checker/template_check.h"
#include "tools/explain.h"
#include "tools/followed_plugin.h"

namespace host_program {

// The delivery settings as the plug-in reads them from the console, with the
// console's variables to look names up in.
DeliverySettings consoleSettings(const host::HostModel& host);

// What the checker knows at the console: its variables, their kinds and
// limits, and its commands (a line naming one is no unknown variable).
sw::checker::CheckSettings consoleCheckSettings(const host::HostModel& host);

// The template that explain's and check's words name: a lone number is a slot
// (an error outside 1 to 9, or when the plug-in's slot variable is missing);
// anything else is the template itself, its words joined by single blanks.
// *slot, when given, gets the slot's index (0-based) when a slot was named.
bool templateArgument(const host::HostModel& host, const CommandArgs& args,
                      std::string* templateText, std::string* err,
                      std::optional<std::size_t>* slot = nullptr);

// explain SLOT | explain "TEMPLATE": what a template does with the controller
// values the plug-in uses, and whether the plug-in acts now, as plugin
// follows it.
void registerExplainCommand(Console& console, FollowedPlugin& plugin);

}  // namespace host_program
