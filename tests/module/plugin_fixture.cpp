/*
 * Gives each test a newly created host with the plug-in attached and loaded, then detaches it
 * afterwards. Process-wide values are reset first because they outlive a single test.
 */
#include "plugin_fixture.h"

#include "stickweaver/templates/command_dispatch.h"
#include "stickweaver/templates/controller_values.h"

void PluginFixture::SetUp() {
    scripted_xinput::reset();
    sw::ControllerValues = sw::ControllerReadings{};
    sw::frameCounter = 0;
    host = host::HostModel::create();
    plugin = static_cast<stickweaver*>(getPlugin()->get());
    owner = host->attach("stickweaver", *plugin);
    plugin->onLoad();
}

void PluginFixture::TearDown() {
    // Undoes attach with the id it returned, ahead of deleteMe().
    host->dropPlugin(owner);
    plugin = nullptr;
    deleteMe();
}

void PluginFixture::setTemplate(int slot, const std::string& text) {
    // Straight into the variable, so any byte (quotes, tabs) can be tried.
    const auto variable = host->findVariable("aCommand" + std::to_string(slot));
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_NE(variable, nullptr);
    ASSERT_TRUE(variable->setText(text).ok);
}

void PluginFixture::putInFreeplay() {
    host->gameState() = host::GameState{host::GameMode::Freeplay, true, true};
}

XINPUT_GAMEPAD pad(BYTE left, BYTE right, SHORT lx, SHORT ly, SHORT rx, SHORT ry) {
    // Zeroes wButtons too, so no button reads as pressed.
    XINPUT_GAMEPAD p{};
    p.bLeftTrigger = left;
    p.bRightTrigger = right;
    p.sThumbLX = lx;
    p.sThumbLY = ly;
    p.sThumbRX = rx;
    p.sThumbRY = ry;
    return p;
}
