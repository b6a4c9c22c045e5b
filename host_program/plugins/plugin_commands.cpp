/*
 * Adds the console commands that manage plug-ins. Those that change the registry share one
 * handler, which checks for a single word and passes the action to ModuleCalls::runOrDefer; the
 * listing reads the registry and prints at once. The handlers hold references to the console, the
 * registry and the calls object, so all three must outlive the commands.
 */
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
                        std::function<bool(const std::string&, std::string* err)> action) {
    console.addCommand(
        name, description,
        [&console, &calls, usage, action](const CommandArgs& args, std::string* err) {
            // Checked before anything can be deferred, so a wrong count is reported straight to
            // the caller.
            if (!expectArgCount(args, 1, 1, usage, err)) {
                return false;
            }
            // The action and the word are captured by value, because a deferred run can come after
            // args is gone. For the same reason the action writes to the error string it is given
            // when it runs, not to err.
            return calls.runOrDefer([action, word = args[0]](
                                        std::string* actionErr) { return action(word, actionErr); },
                                    err, console.callerPrefix());
        });
}

}  // namespace

void registerPluginCommands(Console& console, PluginRegistry& registry, ModuleCalls& calls) {
    addRegistryCommand(console, calls, "load",
                       "Load a plug-in module: a path, or a name in the module folder", "load FILE",
                       [&registry](const std::string& file, std::string* err) {
                           return registry.load(file, err);
                       });
    addRegistryCommand(console, calls, "unload", "Unload a plug-in by name", "unload NAME",
                       [&registry](const std::string& name, std::string* err) {
                           return registry.unload(name, err);
                       });
    addRegistryCommand(console, calls, "reload",
                       "Unload a plug-in and load its file again, keeping the variables",
                       "reload NAME", [&registry](const std::string& name, std::string* err) {
                           return registry.reload(name, err);
                       });
    console.addCommand("plugins", "List the loaded plug-ins",
                       [&registry, &console](const CommandArgs& args, std::string* err) {
                           if (!expectArgCount(args, 0, 0, "plugins", err)) {
                               return false;
                           }
                           const auto plugins = registry.list();
                           // An empty list is not a failure: the note is printed, the loop does
                           // nothing and the command succeeds.
                           if (plugins.empty()) {
                               console.output().info("no plug-ins loaded");
                           }
                           for (const auto& plugin : plugins) {
                               // A line reads, for example, "aim 1.2 (Aim Trainer) from aim.so".
                               console.output().info(plugin.name + " " + plugin.version + " (" +
                                                     plugin.title + ") from " + plugin.file);
                           }
                           return true;
                       });
}

}  // namespace host_program
