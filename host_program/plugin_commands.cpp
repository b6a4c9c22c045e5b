/*
 * Puts the plug-in commands on the console. The ones that change the registry check their
 * arguments, copy the one they need and hand the work to calls.runOrDefer, so a command issued by
 * running module code waits until that code has returned; listing changes nothing and runs at
 * once. The handlers keep references to the registry, the calls and the console, so these must
 * outlive the commands.
 */
#include "plugin_commands.h"

#include "command_args.h"

namespace swhost {

void registerPluginCommands(Console& console, PluginRegistry& registry, ModuleCalls& calls) {
    console.addCommand("load", "Load a plug-in module: a path, or a name in the module folder",
                       [&registry, &calls](const CommandArgs& args) {
                           expectArgCount(args, 1, 1, "load FILE");
                           // Copied by value because a deferred action may run after args is gone.
                           // With "load demo" typed inside a frame callback, the action still
                           // holds "demo" when that callback has returned.
                           const std::string request = args[0];
                           calls.runOrDefer([&registry, request] { registry.load(request); });
                       });
    console.addCommand("unload", "Unload a plug-in by name",
                       [&registry, &calls](const CommandArgs& args) {
                           expectArgCount(args, 1, 1, "unload NAME");
                           const std::string name = args[0];
                           calls.runOrDefer([&registry, name] { registry.unload(name); });
                       });
    console.addCommand("reload", "Unload a plug-in and load its file again, keeping the variables",
                       [&registry, &calls](const CommandArgs& args) {
                           expectArgCount(args, 1, 1, "reload NAME");
                           const std::string name = args[0];
                           calls.runOrDefer([&registry, name] { registry.reload(name); });
                       });
    console.addCommand("plugins", "List the loaded plug-ins",
                       [&registry, &console](const CommandArgs& args) {
                           expectArgCount(args, 0, 0, "plugins");
                           const auto plugins = registry.list();
                           if (plugins.empty()) {
                               console.output().info("no plug-ins loaded");
                           }
                           for (const auto& plugin : plugins) {
                               console.output().info(plugin.name + " " + plugin.version + " (" +
                                                     plugin.title + ") from " + plugin.file);
                           }
                       });
}

}  // namespace swhost
