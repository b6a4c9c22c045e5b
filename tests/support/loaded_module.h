#pragma once

#include <string>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "host_sdk/plugin_info.h"

// A module opened the way a host opens it, closed when this goes.
class LoadedModule {
public:
#if defined(_WIN32)
    using Handle = HMODULE;
#else
    using Handle = void*;
#endif

    explicit LoadedModule(const char* path) : handle_(open(path)) {}
    ~LoadedModule() {
        if (handle_ != nullptr) {
            close(handle_);
        }
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool loaded() const {
        return handle_ != nullptr;
    }
    void* symbol(const char* name) const {
        return find(handle_, name);
    }
    const PluginInfoRecord& record() const {
        return *static_cast<const PluginInfoRecord*>(symbol("exports"));
    }
    PluginInfoRecord::CreateEntry getPlugin() const {
        return reinterpret_cast<PluginInfoRecord::CreateEntry>(symbol("getPlugin"));
    }
    PluginInfoRecord::ReleaseEntry deleteMe() const {
        return reinterpret_cast<PluginInfoRecord::ReleaseEntry>(symbol("deleteMe"));
    }

    // Why the last open or look-up failed, as the system loader tells it.
    static std::string lastError() {
#if defined(_WIN32)
        return "Windows error " + std::to_string(GetLastError());
#else
        const char* error = dlerror();
        return error == nullptr ? "" : error;
#endif
    }

private:
#if defined(_WIN32)
    static Handle open(const char* path) {
        return LoadLibraryA(path);
    }
    static void close(Handle handle) {
        FreeLibrary(handle);
    }
    static void* find(Handle handle, const char* name) {
        return reinterpret_cast<void*>(GetProcAddress(handle, name));
    }
#else
    static Handle open(const char* path) {
        return dlopen(path, RTLD_NOW | RTLD_LOCAL);
    }
    static void close(Handle handle) {
        dlclose(handle);
    }
    static void* find(Handle handle, const char* name) {
        return dlsym(handle, name);
    }
#endif

    Handle handle_;
};

// The base address of the loaded image (program or module) that holds
// address, or null when no loaded image holds it.
inline const void* imageContaining(const void* address) {
#if defined(_WIN32)
    HMODULE image = nullptr;
    const DWORD flags =
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (GetModuleHandleExA(flags, static_cast<LPCSTR>(address), &image) == 0) {
        return nullptr;
    }
    return image;
#else
    Dl_info info{};
    if (dladdr(address, &info) == 0) {
        return nullptr;
    }
    return info.dli_fbase;
#endif
}
