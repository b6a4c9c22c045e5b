#pragma once

#include "console/console.h"
#include "tools/followed_plugin.h"

namespace host_program {

// explain SLOT | explain "TEMPLATE": what a template does with the controller
// values the plug-in uses, and whether the plug-in acts now, as plugin
// follows it.
void registerExplainCommand(Console& console, FollowedPlugin& plugin);

}  // namespace host_program
