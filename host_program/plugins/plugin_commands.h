#pragma once

#include "console/console.h"
#include "plugins/module_calls.h"
#include "plugins/plugin_registry.h"

namespace host_program {

// load, unload, reload and plugins. Asked for from inside a module callback
// (a plug-in may run them through executeCommand), they wait until the call
// that is running has returned.
void registerPluginCommands(Console& console, PluginRegistry& registry, ModuleCalls& calls);

}  // namespace host_program
