#pragma once

#include "console.h"
#include "module_calls.h"
#include "plugin_registry.h"

namespace swhost {

// load, unload, reload and plugins. Asked for from inside a module callback
// (a plug-in may run them through executeCommand), they wait until the call
// that is running has returned.
void registerPluginCommands(Console& console, PluginRegistry& registry, ModuleCalls& calls);

}  // namespace swhost
