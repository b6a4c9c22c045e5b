/*
 * Opens a shared library for a test, looks up its plug-in entry points by name and closes it on
 * destruction. The accessors search anew at each call, so check loaded() first and use what they
 * return only while the object lives.
 */
#pragma once

#include <dlfcn.h>

#include "host_sdk/plugin_info.h"

// A module opened the way a host opens it, closed when this goes.
class LoadedModule {
public:
    // RTLD_NOW resolves every function at once, so a missing one shows in loaded() and not at a
    // later call.
    explicit LoadedModule(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedModule() {
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }
    // A copy would close the same handle a second time.
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    void* symbol(const char* name) const { return dlsym(handle_, name); }
    const PluginInfoRecord& record() const {
        return *static_cast<const PluginInfoRecord*>(symbol("exports"));
    }
    PluginInfoRecord::CreateEntry getPlugin() const {
        return reinterpret_cast<PluginInfoRecord::CreateEntry>(symbol("getPlugin"));
    }
    PluginInfoRecord::ReleaseEntry deleteMe() const {
        return reinterpret_cast<PluginInfoRecord::ReleaseEntry>(symbol("deleteMe"));
    }

private:
    void* handle_;
};
