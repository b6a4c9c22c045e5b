#pragma once

#include <memory>

#include "host_sdk/cvar_manager_wrapper.h"
#include "host_sdk/game_wrapper.h"

// The base class's members are compiled into every module (from
// host_sdk/plugin_base) and exported by it, as the host's loader expects.
#if defined(_WIN32)
#if defined(PLUGIN_BASE_BUILDING)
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

    BakkesModPlugin();
    BakkesModPlugin(const BakkesModPlugin& other);
    BakkesModPlugin(BakkesModPlugin&& other) noexcept;
    BakkesModPlugin& operator=(const BakkesModPlugin& other);
    BakkesModPlugin& operator=(BakkesModPlugin&& other) noexcept;
    // Releases gameWrapper first, then cvarManager.
    ~BakkesModPlugin();

    virtual void onLoad();
    virtual void onUnload();
};

}  // namespace BakkesMod::Plugin
