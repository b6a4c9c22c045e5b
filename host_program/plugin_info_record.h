#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host_sdk/plugin.h"

namespace swhost {

// The host's reading of the record a module exports as `exports`. The layout
// is fixed at 64 bytes; the module keeps its own declaration of it, so the two
// only have to agree on the bytes.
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

static_assert(sizeof(PluginInfoRecord) == 64);
static_assert(offsetof(PluginInfoRecord, sourcePath) == 8);
static_assert(offsetof(PluginInfoRecord, pluginClass) == 16);
static_assert(offsetof(PluginInfoRecord, displayTitle) == 24);
static_assert(offsetof(PluginInfoRecord, versionText) == 32);
static_assert(offsetof(PluginInfoRecord, pluginCategory) == 40);
static_assert(offsetof(PluginInfoRecord, createEntry) == 48);
static_assert(offsetof(PluginInfoRecord, releaseEntry) == 56);

// The only interface version this host speaks.
inline constexpr std::int32_t kInterfaceVersion = 95;

}  // namespace swhost
