/*
 * Loads, unloads and reloads plug-in modules and keeps the list of running ones. load uses open to
 * find the file, copy it and check its record, then start to create the object, attach it to the
 * host and call onLoad. unload takes the plug-in off the list and lets finish end it before the
 * Plugin's destructor closes the library. getPlugin, onLoad, onUnload and deleteMe are called
 * inside calls_.enter, with their exceptions caught there. reload checks the new build before the
 * running one goes.
 */
#include "plugins/plugin_registry.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "console/failure.h"
#include "plugins/module_file.h"

namespace host_program {

// One module from its opening to its end. create and release point into the library, so they hold
// only while it is open; openCopy sets them again when reload opens the library anew.
struct PluginRegistry::Plugin {
    std::string name;
    std::string version;
    std::string title;
    // The text load was given, kept so that reload can look the file up again in the same way.
    std::string request;
    // The file as messages name it: the path as typed, or the bare name with its extension.
    std::string shown;
    // Stays kHostOwner until start attaches the object.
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

const char* const kNotAPluginModule =
    "it is a library, but not a plug-in module: it exports no 'exports' record";

std::string textOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// Rethrows the stored exception to learn its type. The text is copied into the result, so it does
// not depend on the exception object or on the module that threw it.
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
    // The search goes on behind the inserted text, so a replacement that contains from is not
    // replaced again: "a" to "aa" turns "ba" into "baa" and stops. An empty from would match at
    // every position, so it changes nothing.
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
    // Done in the destructor's body, while the members that finish works with still exist.
    unloadAll();
}

bool PluginRegistry::resolve(const std::string& request, Resolved* resolved,
                             std::string* err) const {
    if (request.find('\0') != std::string::npos) {
        return fail(err, "cannot load " + request + ": a file name cannot hold a NUL byte");
    }
    const std::filesystem::path asTyped(request);
    // A path with a folder part is used as typed, with no extension added. A bare "aim" becomes
    // aim.so in the module folder on Linux, while "./aim" stays "./aim".
    if (asTyped.has_parent_path()) {
        *resolved = {asTyped, request, false};
        return true;
    }
    std::filesystem::path file = asTyped;
    if (!file.has_extension()) {
        file += moduleFileExtension();
    }
    std::error_code error;
    if (!std::filesystem::is_directory(moduleFolder_, error)) {
        return fail(err, "cannot load " + file.string() + ": the module folder " +
                             moduleFolder_.string() + " is not a folder (see --module-dir)");
    }
    *resolved = {moduleFolder_ / file, file.string(), true};
    return true;
}

// On success *checked points into the library itself, so it holds only while the library is open.
bool PluginRegistry::checkRecord(const LoadedLibrary& library, const std::string& shown,
                                 const PluginInfoRecord** checked, std::string* err) const {
    const auto refuse = [&shown, err](const std::string& cause) {
        return fail(err, "cannot load " + shown + ": " + cause);
    };
    const void* address = library.findSymbol("exports");
    if (address == nullptr) {
        return refuse(kNotAPluginModule);
    }
    // Where the platform knows the size, it is checked before any field is read, since a smaller
    // object would be read past its end. A larger one is accepted.
    const auto size = library.symbolSize(address);
    if (size && *size < sizeof(PluginInfoRecord)) {
        return refuse("its 'exports' record is " + std::to_string(*size) + " bytes, not " +
                      std::to_string(sizeof(PluginInfoRecord)));
    }
    const auto& record = *static_cast<const PluginInfoRecord*>(address);
    // The version comes before the other fields, because their layout is known for this version
    // alone.
    if (record.interfaceVersion != kPluginInterfaceVersion) {
        return refuse("interface version " + std::to_string(record.interfaceVersion) +
                      ", this host speaks " + std::to_string(kPluginInterfaceVersion));
    }
    if (record.pluginClass == nullptr || *record.pluginClass == '\0') {
        return refuse("its 'exports' record names no plug-in class");
    }
    if (record.createEntry == nullptr) {
        return refuse("its 'exports' record has a null create entry (getPlugin)");
    }
    if (record.releaseEntry == nullptr) {
        return refuse("its 'exports' record has a null release entry (deleteMe)");
    }
    *checked = &record;
    return true;
}

// Gives a Plugin whose library is open and checked, but which is not yet attached, started or
// listed. Dropping it closes the library and then removes the copy.
bool PluginRegistry::open(const std::string& request, std::unique_ptr<Plugin>* opened,
                          std::string* err) {
    Resolved resolved;
    if (!resolve(request, &resolved, err)) {
        return false;
    }
    const auto refuse = [&resolved, err](const std::string& cause) {
        return fail(err, "cannot load " + resolved.shown + ": " + cause);
    };
    if (const auto refusal = refusalBeforeOpening(resolved.path)) {
        // A bare name says where it was looked for: the player may expect
        // another folder (see --module-dir).
        return refuse(*refusal + (resolved.inModuleFolder
                                      ? " in the module folder " + moduleFolder_.string()
                                      : std::string()));
    }
    // Refused before the platform's loader runs any of the library's code.
    if (moduleFileKind(resolved.path) == ModuleFileKind::NotAPluginModule) {
        // Only a definite no is refused here. Unknown goes on to the platform's loader, and
        // checkRecord then looks for the record.
        return refuse(kNotAPluginModule);
    }
    auto plugin = std::make_unique<Plugin>();
    std::string why;
    if (!copies_.copy(resolved.path, &plugin->copy, &why)) {
        return refuse(why);
    }
    plugin->request = request;
    plugin->shown = resolved.shown;
    if (!openCopy(*plugin, err)) {
        return false;
    }
    *opened = std::move(plugin);
    return true;
}

// Kept apart from open so that reload can open the same copy a second time.
bool PluginRegistry::openCopy(Plugin& plugin, std::string* err) const {
    const std::string copy = plugin.copy->path().string();
    std::string why;
    if (!openLibrary(copy, &plugin.library, &why)) {
        // The loader was given the private copy, so its message may hold that path; the name the
        // player knows takes its place.
        return fail(err, "cannot load " + plugin.shown + ": " +
                             replacedEverywhere(why, copy, plugin.shown));
    }
    const PluginInfoRecord* record = nullptr;
    if (!checkRecord(*plugin.library, plugin.shown, &record, err)) {
        return false;
    }
    // The texts are copied into strings, since the record goes away with the library. checkRecord
    // has ruled out a null class name, but the version and title may be null.
    plugin.name = record->pluginClass;
    plugin.version = textOrEmpty(record->versionText);
    plugin.title = textOrEmpty(record->displayTitle);
    plugin.create = record->createEntry;
    plugin.release = record->releaseEntry;
    return true;
}

bool PluginRegistry::load(const std::string& request, std::string* err) {
    std::unique_ptr<Plugin> plugin;
    if (!open(request, &plugin, err)) {
        return false;
    }
    // The name comes from the record, so a duplicate shows only after opening. No object has been
    // created yet, and letting plugin go undoes the rest.
    if (isLoaded(plugin->name)) {
        return fail(err, "cannot load " + plugin->shown + ": a plug-in named '" + plugin->name +
                             "' is already loaded");
    }
    return start(std::move(plugin), err);
}

bool PluginRegistry::start(std::unique_ptr<Plugin> plugin, std::string* err) {
    const auto refuse = [&plugin, err](const std::string& cause) {
        return fail(err, "cannot load " + plugin->shown + ": " + cause);
    };
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>* holder = nullptr;
    std::exception_ptr failure;
    calls_.enter([&] {
        // The exception is caught inside the call, so it does not pass through calls_.enter; it is
        // described once that has returned.
        try {
            holder = plugin->create();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure) {
        return refuse("getPlugin threw: " + describeException(failure));
    }
    if (holder == nullptr || !*holder) {
        return refuse("getPlugin gave no plug-in object");
    }
    // A second owner beside the module's own holder, which finish must release before deleteMe.
    plugin->object = *holder;
    plugin->owner = host_->attach(plugin->name, *plugin->object);
    if (!startObject(*plugin, err)) {
        return false;
    }

    // Copied because plugin is moved into the list before the listener gets the name.
    const std::string name = plugin->name;
    output_.info("loaded " + name + " " + plugin->version + " from " + plugin->shown);
    plugins_.push_back(std::move(plugin));
    // The listener is called with the plug-in already listed. If it returns false, load reports
    // false but the plug-in stays loaded; having no listener counts as success.
    const bool listened = !loadListener_ || loadListener_(name);
    // Actions put off while module code ran can now find this plug-in on the list. One of them may
    // unload it, so nothing after this line touches it.
    calls_.runDeferred();
    return listened;
}

bool PluginRegistry::startObject(Plugin& plugin, std::string* err) {
    std::exception_ptr failure;
    calls_.enter([&] {
        try {
            plugin.object->onLoad();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure) {
        // onLoad may have done part of its work before it threw, so the plug-in goes through the
        // whole of finish, onUnload included.
        const std::string what = describeException(failure);
        finish(plugin);
        return fail(err, "cannot load " + plugin.shown + ": onLoad threw: " + what);
    }
    return true;
}

// Lets the plug-in go in the order that keeps module code off the stack and
// out of the host before its library closes.
void PluginRegistry::finish(Plugin& plugin) {
    host_->dropPlugin(plugin.owner);
    // An exception is reported and goes no further, so a throwing onUnload does not keep deleteMe
    // from running.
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

// Gives plugins_.end() when no name matches. The iterator must not be used once plugins_ has
// changed.
std::vector<std::unique_ptr<PluginRegistry::Plugin>>::iterator PluginRegistry::find(
    const std::string& name) {
    return std::find_if(plugins_.begin(), plugins_.end(),
                        [&name](const auto& plugin) { return plugin->name == name; });
}

bool PluginRegistry::unload(const std::string& name, std::string* err) {
    const auto found = find(name);
    if (found == plugins_.end()) {
        return fail(err, "no plug-in named '" + name + "' is loaded");
    }
    // Off the list before finish runs, so a search made during onUnload no longer finds it. The
    // Plugin must live to the end of this method, because name may refer to its own string, as it
    // does when unloadAll calls.
    std::unique_ptr<Plugin> plugin = std::move(*found);
    plugins_.erase(found);
    finish(*plugin);
    output_.info("unloaded " + name);
    return true;
}

bool PluginRegistry::reload(const std::string& name, std::string* err) {
    const auto found = find(name);
    if (found == plugins_.end()) {
        return fail(err, "no plug-in named '" + name + "' is loaded");
    }
    // The new build is opened and checked before the running one goes, so a
    // file caught half-written by the compiler costs nothing.
    std::unique_ptr<Plugin> fresh;
    std::string why;
    if (!open((*found)->request, &fresh, &why)) {
        return fail(err, why + "; " + name + " stays loaded as it was");
    }
    // A new build may carry another name, as long as no other loaded plug-in has it.
    if (fresh->name != name && isLoaded(fresh->name)) {
        return fail(err, "cannot load " + fresh->shown + ": a plug-in named '" + fresh->name +
                             "' is already loaded; " + name + " stays loaded as it was");
    }
    // The C library keeps the destructors that a module's statics register
    // as it loads in one list, and reuses its slots from the top only: a
    // build opened while the running one is still loaded would leave the
    // running one's slots as a hole below its own for the rest of the run,
    // some 64 bytes a reload. So the checked build is closed again, the
    // running one goes, and the new one is opened anew from its private copy.
    fresh->library.reset();
    if (!unload(name, err)) {
        return false;
    }
    // This opens the copy that was checked above, so a change to the original file since then has
    // no effect. The old plug-in is already gone, so a failure from here on leaves neither loaded.
    if (!openCopy(*fresh, &why)) {
        return fail(err, why + "; " + name + " is no longer loaded");
    }
    return start(std::move(fresh), err);
}

void PluginRegistry::unloadAll() {
    std::string cannotFail;  // the name is a loaded plug-in's
    // The last plug-in loaded goes first. The list is read afresh on each pass, and unload
    // shortens it before it calls into the module.
    while (!plugins_.empty()) {
        unload(plugins_.back()->name, &cannotFail);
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
    // The answer for any id that no listed plug-in holds.
    return "host";
}

void PluginRegistry::setLoadListener(LoadListener listener) {
    // Replaces the earlier listener; an empty one turns the notice off.
    loadListener_ = std::move(listener);
}

}  // namespace host_program
