#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console_output.h"
#include "host/host_model.h"
#include "host_sdk/plugin_info.h"
#include "plugins/fault_log.h"
#include "plugins/module_calls.h"
#include "plugins/module_copies.h"
#include "plugins/module_loader.h"

namespace host_program {

struct PluginSummary {
    std::string name;
    std::string version;
    std::string title;
    std::string file;  // as the player asked for it
};

// The plug-ins the host has loaded, and their whole life: open the library,
// check its record, create the object, hand it the host, start it; and in
// reverse on unload. A failure leaves the registry as it was, and *err one
// line that names the file and the cause (see failure.h).
class PluginRegistry {
public:
    PluginRegistry(std::shared_ptr<host::HostModel> host, ConsoleOutput& output, ModuleCalls& calls,
                   FaultLog& faults, std::filesystem::path moduleFolder);
    PluginRegistry(const PluginRegistry&) = delete;
    PluginRegistry& operator=(const PluginRegistry&) = delete;
    ~PluginRegistry();

    // request is a path, or a bare file name looked up in the module folder
    // (the platform's extension added when it has none). The host loads a
    // private copy of the file (see ModuleCopies); messages name the file as
    // asked for. Once loaded, returns what the load listener returns.
    bool load(const std::string& request, std::string* err);
    bool unload(const std::string& name, std::string* err);
    // Loads the same file again as it is now; console variables keep their
    // values. A file that cannot be loaded leaves the plug-in loaded as it was.
    // Once loaded, returns what the load listener returns.
    bool reload(const std::string& name, std::string* err);
    // Unloads every plug-in, the last loaded first.
    void unloadAll();

    std::vector<PluginSummary> list() const;
    bool isLoaded(const std::string& name) const;
    // The plug-in name behind an owner id, or "host".
    std::string nameOf(host::OwnerId owner) const;

    // Called with the name after each successful load (and its onLoad); it
    // returns false when what it did failed, having said why (the lines it
    // runs report themselves; see failure.h).
    using LoadListener = std::function<bool(const std::string&)>;
    void setLoadListener(LoadListener listener);

private:
    struct Plugin;
    struct Resolved {
        std::filesystem::path path;
        std::string shown;
        bool inModuleFolder = false;  // a bare name, looked up in the module folder
    };

    bool resolve(const std::string& request, Resolved* resolved, std::string* err) const;
    bool checkRecord(const LoadedLibrary& library, const std::string& shown,
                     const PluginInfoRecord** record, std::string* err) const;
    // Opens a private copy of the module file and checks its record, with
    // nothing left behind when it fails.
    bool open(const std::string& request, std::unique_ptr<Plugin>* plugin, std::string* err);
    // Opens the library from the plug-in's copy and reads its record.
    bool openCopy(Plugin& plugin, std::string* err) const;
    // Creates the opened plug-in's object and starts it. Once started,
    // returns what the load listener returns.
    bool start(std::unique_ptr<Plugin> plugin, std::string* err);
    bool startObject(Plugin& plugin, std::string* err);
    void finish(Plugin& plugin);
    std::vector<std::unique_ptr<Plugin>>::iterator find(const std::string& name);

    std::shared_ptr<host::HostModel> host_;
    ConsoleOutput& output_;
    ModuleCalls& calls_;
    FaultLog& faults_;
    std::filesystem::path moduleFolder_;
    LoadListener loadListener_;
    // Declared before the plug-ins, so the copies go after every library is closed.
    ModuleCopies copies_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
};

}  // namespace host_program
