#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controller/scripted_xinput.h"
#include "host/host_model.h"
#include "stickweaver/stickweaver.h"

// A loaded plug-in against a fresh host model, with every process-wide value
// of the module back at its start and no controller plugged in.
class PluginFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one host frame (every registered frame callback).
    void runFrame() { host->runFrame(); }
    void setTemplate(int slot, const std::string& text);
    void exec(const std::string& line) { ASSERT_TRUE(host->execute(line)) << line; }
    void putInFreeplay();

    std::shared_ptr<host::HostModel> host;
    host::OwnerId owner = 0;
    stickweaver* plugin = nullptr;
};

// A gamepad with the given triggers and sticks, in XInput's units.
XINPUT_GAMEPAD pad(BYTE left, BYTE right, SHORT lx = 0, SHORT ly = 0, SHORT rx = 0, SHORT ry = 0);
