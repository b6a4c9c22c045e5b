#include "plugins/plugin_commands.h"

#include <functional>
#include <string>

#include "console/command_args.h"

namespace host_program {

namespace {

// load, unload and reload take one word and act on the registry; from inside
// a plug-in's callback the action waits until the callback has returned.
void addRegistryCommand(Console& console, ModuleCalls& calls, const std::string& name,
                        const std::string& description, const std::string& usage,
                        std::function<bool(const std::string&)> action) {
    console.addCommand(
        name, description, [&console, &calls, usage, action](const CommandArgs& args) {
            expectArgCount(args, 1, 1, usage);
            return calls.runOrDefer([action, word = args[0]] { return action(word); },
                                    console.callerPrefix());
        });
}

}  // namespace

void registerPluginCommands(Console& console, PluginRegistry& registry, ModuleCalls& calls) {
    addRegistryCommand(console, calls, "load",
                       "Load a plug-in module: a path, or a name in the module folder", "load FILE",
                       [&registry](const std::string& file) { return registry.load(file); });
    addRegistryCommand(console, calls, "unload", "Unload a plug-in by name", "unload NAME",
                       [&registry](const std::string& name) {
                           registry.unload(name);
                           return true;
                       });
    addRegistryCommand(
        console, calls, "reload", "Unload a plug-in and load its file again, keeping the variables",
        "reload NAME", [&registry](const std::string& name) { return registry.reload(name); });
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
                           return true;
                       });
}

}  // namespace host_program
