#pragma once

#include <cstdint>
#include <memory>

#include "host_sdk/plugin.h"

// The test modules spell the 64-byte record out themselves, the way a module
// built elsewhere would, so the host's reading of it is checked against the
// bytes and not against a shared header.
struct TestModuleRecord {
    std::int32_t interfaceVersion;
    std::int32_t reserved0;
    const char* sourcePath;
    const char* pluginClass;
    const char* displayTitle;
    const char* versionText;
    std::int32_t pluginCategory;
    std::int32_t reserved1;
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>* (*createEntry)();
    void (*releaseEntry)();
};
static_assert(sizeof(TestModuleRecord) == 64);

#if defined(_WIN32)
#define TEST_MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#define TEST_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif
