/*
 * Loads plug-in modules, keeps them in plugins_ and takes them out again. load resolves the
 * request to a file, opens a private copy, checks the exported record, has the module create its
 * object and runs onLoad through start. unload and a failed onLoad both go through finish, which
 * ends in discard, where the library closes and the copy is removed. The module's create, onLoad,
 * onUnload and release functions run inside calls_.enter, so host actions they ask for wait until
 * they have returned.
 */
#include "plugin_registry.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "command_args.h"
#include "command_error.h"

namespace swhost {

struct PluginRegistry::Plugin {
    std::string name;
    std::string version;
    std::string title;
    // The text load was given, kept so reload can resolve it afresh; shown is the form that
    // messages and list use.
    std::string request;
    std::string shown;
    host::OwnerId owner = host::kHostOwner;
    PluginInfoRecord::ReleaseEntry release = nullptr;
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> object;
    std::filesystem::path copy;
    // Declared last so it is closed after everything that may point into it.
    std::unique_ptr<LoadedLibrary> library;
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

// The search resumes after the inserted text, so a replacement that contains from cannot match
// itself: "a" to "aa" in "ba" gives "baa" and resumes at 3, the end. An empty from matches
// everywhere and would never finish, hence the test.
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

// Runs in the destructor's body, while the members that finish and discard use still exist.
PluginRegistry::~PluginRegistry() {
    unloadAll();
}

// A request with a folder part is taken as typed: "./demo" gets no extension and skips the module
// folder. A bare "demo" gets the platform's module extension and is looked up in the module
// folder, while "demo.x" already has an extension and keeps it.
PluginRegistry::Resolved PluginRegistry::resolve(const std::string& request) const {
    if (request.find('\0') != std::string::npos) {
        throw CommandError("cannot load " + visibleText(request) +
                           ": a file name cannot hold a NUL byte");
    }
    const std::filesystem::path asTyped(request);
    if (asTyped.has_parent_path()) {
        return {asTyped, request};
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
    return {moduleFolder_ / file, file.string()};
}

// The returned reference points into the library's own memory, so it holds only while that library
// is open. The checks run from the outside in: the symbol, its size, the version, then the
// pointers load relies on.
const PluginInfoRecord& PluginRegistry::checkedRecord(const LoadedLibrary& library,
                                                      const std::string& shown) const {
    const auto fail = [&shown](const std::string& cause) {
        return CommandError("cannot load " + shown + ": " + cause);
    };
    const void* address = library.findSymbol("exports");
    if (address == nullptr) {
        throw fail("the library exports no 'exports' record");
    }
    // Checked before a field is read, since a shorter record would be read past its end: 56 bytes
    // is refused, 72 passes. Where the size is unknown, this check is skipped.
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

std::string PluginRegistry::load(const std::string& request) {
    const Resolved resolved = resolve(request);
    const auto fail = [&resolved](const std::string& cause) {
        return CommandError("cannot load " + resolved.shown + ": " + cause);
    };
    if (const auto refusal = refusalBeforeOpening(resolved.path)) {
        throw fail(*refusal);
    }
    const ModuleCopies::Copy copy = copies_.copy(resolved.path);
    if (!copy.error.empty()) {
        throw fail(copy.error);
    }
    // The copy goes again unless the plug-in comes to hold it.
    struct CopyGuard {
        ModuleCopies& copies;
        std::filesystem::path path;
        CopyGuard(ModuleCopies& owner, std::filesystem::path file)
            : copies(owner), path(std::move(file)) {}
        CopyGuard(const CopyGuard&) = delete;
        CopyGuard& operator=(const CopyGuard&) = delete;
        ~CopyGuard() {
            if (!path.empty()) {
                copies.remove(path);
            }
        }
    } copyGuard(copies_, copy.path);
    // opened is declared after copyGuard and so destroyed before it: when a later check throws,
    // the library closes first and its file is removed afterwards.
    LibraryOpenResult opened = openLibrary(copy.path);
    if (!opened.library) {
        throw fail(replacedEverywhere(opened.error, copy.path.string(), resolved.shown));
    }
    const PluginInfoRecord& record = checkedRecord(*opened.library, resolved.shown);
    const std::string name = record.pluginClass;
    // The name comes from the module's record, so a duplicate can be noticed only once the library
    // is open.
    if (isLoaded(name)) {
        throw fail("a plug-in named '" + name + "' is already loaded");
    }

    auto plugin = std::make_unique<Plugin>();
    plugin->name = name;
    plugin->version = textOrEmpty(record.versionText);
    plugin->title = textOrEmpty(record.displayTitle);
    plugin->request = request;
    plugin->shown = resolved.shown;
    plugin->release = record.releaseEntry;
    // Moving the pointer leaves the library open, so record stays readable for the createEntry
    // call below.
    plugin->library = std::move(opened.library);
    // Empties the guard's path, which passes the duty to remove the copy to discard.
    plugin->copy = std::exchange(copyGuard.path, {});

    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>* holder = nullptr;
    std::exception_ptr failure;
    calls_.enter([&] {
        try {
            holder = record.createEntry();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure) {
        discard(*plugin);
        throw fail("getPlugin threw: " + describeException(failure));
    }
    if (holder == nullptr || !*holder) {
        discard(*plugin);
        throw fail("getPlugin gave no plug-in object");
    }
    plugin->object = *holder;
    // The owner id has to exist before start, which asks the host for this owner's cvarManager and
    // gameWrapper.
    plugin->owner = host_->addPlugin(name);
    start(*plugin);

    // Listed only after onLoad has returned; a plug-in whose onLoad throws never enters plugins_.
    plugins_.push_back(std::move(plugin));
    output_.info("loaded " + name + " " + plugins_.back()->version + " from " + resolved.shown);
    if (loadListener_) {
        loadListener_(name);
    }
    // Actions the plug-in asked for in onLoad run now that it is listed, so an unload of itself
    // finds it. name is a local copy and outlives such an unload.
    calls_.runDeferred();
    return name;
}

// Both wrappers are set before onLoad, which may use them at once. If onLoad throws, the plug-in
// still gets the full finish, onUnload included.
void PluginRegistry::start(Plugin& plugin) {
    plugin.object->cvarManager = host_->cvarManagerFor(plugin.owner);
    plugin.object->gameWrapper = host_->gameWrapperFor(plugin.owner);
    std::exception_ptr failure;
    calls_.enter([&] {
        try {
            plugin.object->onLoad();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure) {
        // Taken before finish closes the library, because the exception's what() may be module
        // code.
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
    // Ends the running counts of every plug-in, so a fault still repeating in another one is
    // written out again as new.
    faults_.flush();
    discard(plugin);
}

// Closes the library before removing its file, which Windows will not delete while it is loaded.
// load calls this directly when it has no object to release.
void PluginRegistry::discard(Plugin& plugin) {
    plugin.library.reset();
    if (!plugin.copy.empty()) {
        copies_.remove(plugin.copy);
        plugin.copy.clear();
    }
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
    // name may refer to this plug-in's own name, as it does from unloadAll; holding the plug-in in
    // a local until the end keeps name valid for the last message.
    std::unique_ptr<Plugin> plugin = std::move(*found);
    plugins_.erase(found);
    finish(*plugin);
    output_.info("unloaded " + name);
}

void PluginRegistry::reload(const std::string& name) {
    const auto found = find(name);
    if (found == plugins_.end()) {
        throw CommandError("no plug-in named '" + name + "' is loaded");
    }
    // Copied first because unload destroys the entry. If the load then fails, the plug-in stays
    // unloaded.
    const std::string request = (*found)->request;
    unload(name);
    load(request);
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

void PluginRegistry::setLoadListener(std::function<void(const std::string&)> listener) {
    loadListener_ = std::move(listener);
}

}  // namespace swhost
