#include "host_sdk/plugin.h"

namespace BakkesMod::Plugin {

BakkesModPlugin::BakkesModPlugin() = default;

BakkesModPlugin::BakkesModPlugin(const BakkesModPlugin& other) = default;

BakkesModPlugin::BakkesModPlugin(BakkesModPlugin&& other) noexcept = default;

BakkesModPlugin& BakkesModPlugin::operator=(const BakkesModPlugin& other) = default;

BakkesModPlugin& BakkesModPlugin::operator=(BakkesModPlugin&& other) noexcept = default;

// Members go in reverse declaration order: gameWrapper first, then cvarManager.
BakkesModPlugin::~BakkesModPlugin() = default;

void BakkesModPlugin::onLoad() {}

void BakkesModPlugin::onUnload() {}

}  // namespace BakkesMod::Plugin
