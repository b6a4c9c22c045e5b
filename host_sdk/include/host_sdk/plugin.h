#pragma once

#include <memory>
#include <utility>

#include "host_sdk/cvar_manager_wrapper.h"
#include "host_sdk/game_wrapper.h"

// Marks the base class whose members every module carries and exports itself.
#if defined(_WIN32)
#if defined(STICKWEAVER_MODULE_BUILDING)
#define PLUGIN_BASE_API __declspec(dllexport)
#else
#define PLUGIN_BASE_API
#endif
#else
#define PLUGIN_BASE_API __attribute__((visibility("default")))
#endif

namespace BakkesMod::Plugin {

// The base of every plug-in object. The host fills the two handles before
// it calls onLoad. There is deliberately no virtual destructor: a plug-in
// object is only ever destroyed through the shared pointer the module made.
class PLUGIN_BASE_API BakkesModPlugin {
public:
    std::shared_ptr<CVarManagerWrapper> cvarManager;
    std::shared_ptr<GameWrapper> gameWrapper;

    BakkesModPlugin() = default;
    BakkesModPlugin(const BakkesModPlugin& other) = default;
    BakkesModPlugin(BakkesModPlugin&& other) noexcept
        : cvarManager(std::move(other.cvarManager)), gameWrapper(std::move(other.gameWrapper)) {}
    BakkesModPlugin& operator=(const BakkesModPlugin& other) = default;
    BakkesModPlugin& operator=(BakkesModPlugin&& other) noexcept {
        cvarManager = std::move(other.cvarManager);
        gameWrapper = std::move(other.gameWrapper);
        return *this;
    }
    // Releases gameWrapper first, then cvarManager.
    ~BakkesModPlugin() {
        gameWrapper.reset();
        cvarManager.reset();
    }

    virtual void onLoad() {}
    virtual void onUnload() {}
};

}  // namespace BakkesMod::Plugin
