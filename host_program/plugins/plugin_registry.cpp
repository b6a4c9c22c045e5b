#include "plugins/plugin_registry.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "console/command_args.h"
#include "console/command_error.h"

namespace host_program {

struct PluginRegistry::Plugin {
    std::string name;
    std::string version;
    std::string title;
    std::string request;
    std::string shown;
    host::OwnerId owner = host::kHostOwner;
    PluginInfoRecord::CreateEntry create = nullptr;
    PluginInfoRecord::ReleaseEntry release = nullptr;
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> object;
    std::unique_ptr<ModuleCopy> copy;
    std::unique_ptr<LoadedLibrary> library;

    Plugin() = default;
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
    // Nothing of the module outlives its library, and the library closes
    // before its copy goes (Windows keeps a loaded DLL's file).
    ~Plugin() {
        object.reset();
        library.reset();
        copy.reset();
    }
};

namespace {

std::string textOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

std::string describeException(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

std::string replacedEverywhere(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); !from.empty() && at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

PluginRegistry::PluginRegistry(std::shared_ptr<host::HostModel> host, ConsoleOutput& output,
                               ModuleCalls& calls, FaultLog& faults,
                               std::filesystem::path moduleFolder)
    : host_(std::move(host)),
      output_(output),
      calls_(calls),
      faults_(faults),
      moduleFolder_(std::move(moduleFolder)) {}

PluginRegistry::~PluginRegistry() {
    unloadAll();
}

PluginRegistry::Resolved PluginRegistry::resolve(const std::string& request) const {
    if (request.find('\0') != std::string::npos) {
        throw CommandError("cannot load " + visibleText(request) +
                           ": a file name cannot hold a NUL byte");
    }
    const std::filesystem::path asTyped(request);
    if (asTyped.has_parent_path()) {
        return {asTyped, request, false};
    }
    std::filesystem::path file = asTyped;
    if (!file.has_extension()) {
        file += moduleFileExtension();
    }
    std::error_code error;
    if (!std::filesystem::is_directory(moduleFolder_, error)) {
        throw CommandError("cannot load " + file.string() + ": the module folder " +
                           moduleFolder_.string() + " is not a folder (see --module-dir)");
    }
    return {moduleFolder_ / file, file.string(), true};
}

const PluginInfoRecord& PluginRegistry::checkedRecord(const LoadedLibrary& library,
                                                      const std::string& shown) const {
    const auto fail = [&shown](const std::string& cause) {
        return CommandError("cannot load " + shown + ": " + cause);
    };
    const void* address = library.findSymbol("exports");
    if (address == nullptr) {
        throw fail("the library exports no 'exports' record");
    }
    const auto size = library.symbolSize(address);
    if (size && *size < sizeof(PluginInfoRecord)) {
        throw fail("its 'exports' record is " + std::to_string(*size) + " bytes, not " +
                   std::to_string(sizeof(PluginInfoRecord)));
    }
    const auto& record = *static_cast<const PluginInfoRecord*>(address);
    if (record.interfaceVersion != kPluginInterfaceVersion) {
        throw fail("interface version " + std::to_string(record.interfaceVersion) +
                   ", this host speaks " + std::to_string(kPluginInterfaceVersion));
    }
    if (record.pluginClass == nullptr || *record.pluginClass == '\0') {
        throw fail("its 'exports' record names no plug-in class");
    }
    if (record.createEntry == nullptr) {
        throw fail("its 'exports' record has a null create entry (getPlugin)");
    }
    if (record.releaseEntry == nullptr) {
        throw fail("its 'exports' record has a null release entry (deleteMe)");
    }
    return record;
}

std::unique_ptr<PluginRegistry::Plugin> PluginRegistry::open(const std::string& request) {
    const Resolved resolved = resolve(request);
    if (const auto refusal = refusalBeforeOpening(resolved.path)) {
        // A bare name says where it was looked for: the player may expect
        // another folder (see --module-dir).
        throw CommandError("cannot load " + resolved.shown + ": " + *refusal +
                           (resolved.inModuleFolder
                                ? " in the module folder " + moduleFolder_.string()
                                : std::string()));
    }
    ModuleCopies::Made made = copies_.copy(resolved.path);
    if (!made.copy) {
        throw CommandError("cannot load " + resolved.shown + ": " + made.error);
    }
    auto plugin = std::make_unique<Plugin>();
    plugin->copy = std::move(made.copy);
    plugin->request = request;
    plugin->shown = resolved.shown;
    openCopy(*plugin);
    return plugin;
}

void PluginRegistry::openCopy(Plugin& plugin) const {
    LibraryOpenResult opened = openLibrary(plugin.copy->path());
    if (!opened.library) {
        throw CommandError(
            "cannot load " + plugin.shown + ": " +
            replacedEverywhere(opened.error, plugin.copy->path().string(), plugin.shown));
    }
    plugin.library = std::move(opened.library);
    const PluginInfoRecord& record = checkedRecord(*plugin.library, plugin.shown);
    plugin.name = record.pluginClass;
    plugin.version = textOrEmpty(record.versionText);
    plugin.title = textOrEmpty(record.displayTitle);
    plugin.create = record.createEntry;
    plugin.release = record.releaseEntry;
}

bool PluginRegistry::load(const std::string& request) {
    std::unique_ptr<Plugin> plugin = open(request);
    if (isLoaded(plugin->name)) {
        throw CommandError("cannot load " + plugin->shown + ": a plug-in named '" + plugin->name +
                           "' is already loaded");
    }
    return start(std::move(plugin));
}

bool PluginRegistry::start(std::unique_ptr<Plugin> plugin) {
    const auto fail = [&plugin](const std::string& cause) {
        return CommandError("cannot load " + plugin->shown + ": " + cause);
    };
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>* holder = nullptr;
    std::exception_ptr failure;
    calls_.enter([&] {
        try {
            holder = plugin->create();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure) {
        throw fail("getPlugin threw: " + describeException(failure));
    }
    if (holder == nullptr || !*holder) {
        throw fail("getPlugin gave no plug-in object");
    }
    plugin->object = *holder;
    plugin->owner = host_->attach(plugin->name, *plugin->object);
    startObject(*plugin);

    const std::string name = plugin->name;
    output_.info("loaded " + name + " " + plugin->version + " from " + plugin->shown);
    plugins_.push_back(std::move(plugin));
    const bool listened = !loadListener_ || loadListener_(name);
    calls_.runDeferred();
    return listened;
}

void PluginRegistry::startObject(Plugin& plugin) {
    std::exception_ptr failure;
    calls_.enter([&] {
        try {
            plugin.object->onLoad();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure) {
        const std::string what = describeException(failure);
        finish(plugin);
        throw CommandError("cannot load " + plugin.shown + ": onLoad threw: " + what);
    }
}

// Lets the plug-in go in the order that keeps module code off the stack and
// out of the host before its library closes.
void PluginRegistry::finish(Plugin& plugin) {
    host_->dropPlugin(plugin.owner);
    const auto guarded = [&](const char* what, const std::function<void()>& call) {
        calls_.enter([&] {
            try {
                call();
            } catch (...) {
                faults_.report(plugin.name, what, describeException(std::current_exception()));
            }
        });
    };
    guarded("onUnload", [&] { plugin.object->onUnload(); });
    // Our copy goes first, so the object dies inside deleteMe, in module code.
    plugin.object.reset();
    guarded("deleteMe", [&] { plugin.release(); });
    faults_.flush();
    host_->forgetPlugin(plugin.owner);
}

std::vector<std::unique_ptr<PluginRegistry::Plugin>>::iterator PluginRegistry::find(
    const std::string& name) {
    return std::find_if(plugins_.begin(), plugins_.end(),
                        [&name](const auto& plugin) { return plugin->name == name; });
}

void PluginRegistry::unload(const std::string& name) {
    const auto found = find(name);
    if (found == plugins_.end()) {
        throw CommandError("no plug-in named '" + name + "' is loaded");
    }
    std::unique_ptr<Plugin> plugin = std::move(*found);
    plugins_.erase(found);
    finish(*plugin);
    output_.info("unloaded " + name);
}

bool PluginRegistry::reload(const std::string& name) {
    const auto found = find(name);
    if (found == plugins_.end()) {
        throw CommandError("no plug-in named '" + name + "' is loaded");
    }
    // The new build is opened and checked before the running one goes, so a
    // file caught half-written by the compiler costs nothing.
    std::unique_ptr<Plugin> fresh;
    try {
        fresh = open((*found)->request);
    } catch (const CommandError& failure) {
        throw CommandError(std::string(failure.what()) + "; " + name + " stays loaded as it was");
    }
    if (fresh->name != name && isLoaded(fresh->name)) {
        throw CommandError("cannot load " + fresh->shown + ": a plug-in named '" + fresh->name +
                           "' is already loaded; " + name + " stays loaded as it was");
    }
    // The C library keeps the destructors that a module's statics register
    // as it loads in one list, and reuses its slots from the top only: a
    // build opened while the running one is still loaded would leave the
    // running one's slots as a hole below its own for the rest of the run,
    // some 64 bytes a reload. So the checked build is closed again, the
    // running one goes, and the new one is opened anew from its private copy.
    fresh->library.reset();
    unload(name);
    try {
        openCopy(*fresh);
    } catch (const CommandError& failure) {
        throw CommandError(std::string(failure.what()) + "; " + name + " is no longer loaded");
    }
    return start(std::move(fresh));
}

void PluginRegistry::unloadAll() {
    while (!plugins_.empty()) {
        unload(plugins_.back()->name);
    }
}

std::vector<PluginSummary> PluginRegistry::list() const {
    std::vector<PluginSummary> result;
    for (const auto& plugin : plugins_) {
        result.push_back({plugin->name, plugin->version, plugin->title, plugin->shown});
    }
    return result;
}

bool PluginRegistry::isLoaded(const std::string& name) const {
    return std::any_of(plugins_.begin(), plugins_.end(),
                       [&name](const auto& plugin) { return plugin->name == name; });
}

std::string PluginRegistry::nameOf(host::OwnerId owner) const {
    for (const auto& plugin : plugins_) {
        if (plugin->owner == owner) {
            return plugin->name;
        }
    }
    return "host";
}

void PluginRegistry::setLoadListener(LoadListener listener) {
    loadListener_ = std::move(listener);
}

}  // namespace host_program
