// The built module against the host model with a virtual pad on the SDL
// path: controller to console with nothing scripted in between.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "controller/virtual_pad.h"
#include "host/host_model.h"
#include "loaded_module.h"

namespace {

// Plays the built module inside a host model while a virtual pad feeds it, so a trigger moved on
// the pad shows up as a changed console variable. The set-up attaches the plug-in before onLoad
// runs, and only then registers boost_power and types the template into aCommand1. The test moves
// the pad, runs frames and reads the results back from the host by name. At the end the host drops
// the plug-in before deleteMe releases the object.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module.loaded()) << dlerror();
        BakkesMod::Plugin::BakkesModPlugin* plugin = module.getPlugin()()->get();
        owner = host->attach("stickweaver", *plugin);
        plugin->onLoad();
        host->gameState() = host::GameState{host::GameMode::Freeplay, true, true};
        host->registerVariable("boost_power", "0", "", {}, true, false);
        ASSERT_TRUE(host->execute("aCommand1 \"boost_power lt*2\""));
    }
    void TearDown() override {
        host->dropPlugin(owner);
        module.deleteMe()();
    }

    std::string boostPower() const { return host->findVariable("boost_power")->value(); }
    std::string controllerIndex() const {
        return host->findVariable("stickweaver_ControllerIndex")->value();
    }

    std::shared_ptr<host::HostModel> host = host::HostModel::create();
    LoadedModule module{STICKWEAVER_MODULE_PATH};
    host::OwnerId owner = 0;
};

TEST_F(EndToEnd, TriggerDrivesAConsoleVariableUntilThePadIsPulled) {
    std::optional<VirtualPad> pad = VirtualPad::plug(0);
    ASSERT_TRUE(pad.has_value());
    ASSERT_EQ(pad->slot(), 0);

    host->runFrame();
    EXPECT_EQ(controllerIndex(), "-1") << "a resting pad must not be taken";
    // Both lines deliver "boost_power 0.000000": nothing has been read yet.
    EXPECT_EQ(boostPower(), "0");

    pad->setTriggers(255, 0);
    host->runFrame();
    EXPECT_EQ(controllerIndex(), "0");
    // The frame before is checked only for taking slot 0; after this one 255/255 = 1.0 through
    // lt*2 must read 2.
    host->runFrame();
    EXPECT_EQ(boostPower(), "2");

    pad->setTriggers(51, 0);  // 51/255 = 0.2
    host->runFrame();
    EXPECT_EQ(boostPower(), "0.4");

    pad->unplug();
    host->runFrame();
    EXPECT_EQ(controllerIndex(), "-1");
    // More frames without a pad must not write a zero over the 0.4.
    for (int frame = 0; frame < 3; ++frame) {
        host->runFrame();
    }
    EXPECT_EQ(boostPower(), "0.4") << "values freeze at the last good read";
}

}  // namespace
