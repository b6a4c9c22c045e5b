#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host_sdk/plugin.h"

// The record a module exports under the name "exports". The host reads it to
// find the module's entry points; its byte layout is fixed (64 bytes,
// little-endian, 8-byte pointers), so hosts built elsewhere can read it too.
struct PluginInfoRecord {
    using CreateEntry = std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>* (*)();
    using ReleaseEntry = void (*)();

    std::int32_t interfaceVersion;
    std::int32_t reserved0;
    const char* sourcePath;
    const char* pluginClass;
    const char* displayTitle;
    const char* versionText;
    std::int32_t pluginCategory;
    std::int32_t reserved1;
    CreateEntry createEntry;
    ReleaseEntry releaseEntry;
};

// The interface version this host speaks; a module built for another is refused.
inline constexpr std::int32_t kPluginInterfaceVersion = 95;

static_assert(sizeof(void*) == 8, "the record layout assumes 8-byte pointers");
static_assert(sizeof(PluginInfoRecord) == 64);
static_assert(offsetof(PluginInfoRecord, interfaceVersion) == 0);
static_assert(offsetof(PluginInfoRecord, sourcePath) == 8);
static_assert(offsetof(PluginInfoRecord, pluginClass) == 16);
static_assert(offsetof(PluginInfoRecord, displayTitle) == 24);
static_assert(offsetof(PluginInfoRecord, versionText) == 32);
static_assert(offsetof(PluginInfoRecord, pluginCategory) == 40);
static_assert(offsetof(PluginInfoRecord, createEntry) == 48);
static_assert(offsetof(PluginInfoRecord, releaseEntry) == 56);
