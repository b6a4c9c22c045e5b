/*
 * Checks that attaching plug-in objects to a host model gives each one its own owner id and its
 * own handles, and that whatever goes through a handle is charged to that owner. The fixture keeps
 * two records: the registration observer fills one while things are registered, and the callbacks
 * themselves fill the other when an event or a frame runs them. A test attaches its plug-ins
 * before it uses their handles, because attaching is what puts the handles into the plug-in
 * object. The last test attaches one object to two hosts in turn, to show that an old handle stays
 * tied to the old host.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_model.h"
#include "host_sdk/plugin.h"

namespace host {
namespace {

const std::string kBegin = "Function GameEvent_Soccar_TA.ReplayPlayback.BeginState";

using BakkesMod::Plugin::BakkesModPlugin;

// Two plug-in objects attached side by side, as a host loads two modules.
class PluginAttachTest : public ::testing::Test {
protected:
    PluginAttachTest() {
        model->setRegistrationObserver([this](const HostModel::RegistrationCall& call) {
            // A frame callback is registered without a name, so the space goes in only when there
            // is one: "hook X by first", but "frame by first".
            const std::string name = call.name.empty() ? "" : " " + call.name;
            seen.push_back(describe(call.kind) + name + " by " + model->ownerName(call.owner));
        });
    }

    static std::string describe(HostModel::RegistrationCall::Kind kind) {
        switch (kind) {
            case HostModel::RegistrationCall::Kind::Variable:
                return "variable";
            case HostModel::RegistrationCall::Kind::Hook:
                return "hook";
            case HostModel::RegistrationCall::Kind::FrameCallback:
                return "frame";
        }
        // Reached only for a value outside the enumerators. With no default label, a compiler that
        // warns about switches can point out a kind added later.
        return "?";
    }

    // A variable, a hook and a frame callback through the plug-in's own handles;
    // the callbacks note the tag when they run.
    void registerThroughHandles(BakkesModPlugin& plugin, const std::string& tag) {
        plugin.cvarManager->registerCvar(tag + "_var", "0", "", true, false, 0, false, 0, false);
        // The tag is captured by copy because the callback runs long after this function has
        // returned. Hook and drawable push the same text, so one event plus one frame leaves two
        // equal entries per plug-in.
        plugin.gameWrapper->HookEvent(kBegin, [this, tag](std::string) { ran.push_back(tag); });
        plugin.gameWrapper->RegisterDrawable([this, tag](CanvasWrapper) { ran.push_back(tag); });
    }

    std::shared_ptr<HostModel> model = HostModel::create();
    BakkesModPlugin first;
    BakkesModPlugin second;
    std::vector<std::string> seen;
    std::vector<std::string> ran;
};

TEST_F(PluginAttachTest, EachPluginGetsAnOwnerOfItsOwnUnderItsName) {
    const OwnerId firstOwner = model->attach("first", first);
    const OwnerId secondOwner = model->attach("second", second);

    EXPECT_NE(firstOwner, kHostOwner);
    EXPECT_NE(secondOwner, kHostOwner);
    EXPECT_NE(firstOwner, secondOwner);
    EXPECT_EQ(model->ownerName(firstOwner), "first");
    EXPECT_EQ(model->ownerName(secondOwner), "second");
    EXPECT_FALSE(model->pluginDropped(firstOwner));
    EXPECT_FALSE(model->pluginDropped(secondOwner));
    // Asserted first, since the inequality of the two handles further down would also hold if this
    // one were null.
    ASSERT_NE(first.cvarManager, nullptr);
    ASSERT_NE(first.gameWrapper, nullptr);
    EXPECT_NE(first.cvarManager, second.cvarManager);
    EXPECT_NE(first.gameWrapper, second.gameWrapper);
}

TEST_F(PluginAttachTest, WhatTheHandlesRegisterIsRecordedAgainstTheirPlugin) {
    model->attach("first", first);
    model->attach("second", second);
    // The reverse of the attach order, so an owner taken from the order of attaching, or from the
    // latest attach, would show up as a wrong name.
    registerThroughHandles(second, "second");
    registerThroughHandles(first, "first");

    EXPECT_EQ(seen, (std::vector<std::string>{"variable second_var by second",
                                              "hook " + kBegin + " by second", "frame by second",
                                              "variable first_var by first",
                                              "hook " + kBegin + " by first", "frame by first"}));
}

TEST_F(PluginAttachTest, LinesRunAndFaultsThroughTheHandlesAreThePlugins) {
    const OwnerId firstOwner = model->attach("first", first);
    model->attach("second", second);
    std::vector<OwnerId> callers;
    // The handler asks for the caller while its line is running, which is when the model can tell
    // a plug-in's line from the host's own.
    model->registerCommand("whose", "", [this, &callers](const std::vector<std::string>&) {
        callers.push_back(model->currentCaller());
        return true;
    });
    std::vector<std::string> executed;
    model->setDeliveryObserver([this, &executed](const HostModel::Delivery& delivery) {
        executed.push_back(model->ownerName(delivery.owner) + ": " + delivery.line);
    });
    std::vector<std::string> faults;
    model->setFaultReporter(
        [&faults](const std::string& plugin, const std::string& where, const std::string&) {
            faults.push_back(plugin + " in " + where);
        });

    first.cvarManager->executeCommand("whose", false);
    // Run on the model directly, the same line has the host as its caller and does not reach the
    // delivery observer, so two runs give two callers but one delivery.
    model->execute("whose");
    second.gameWrapper->RegisterDrawable([](CanvasWrapper) { throw std::runtime_error("boom"); });
    model->runFrame();

    EXPECT_EQ(callers, (std::vector<OwnerId>{firstOwner, kHostOwner}));
    EXPECT_EQ(executed, std::vector<std::string>{"first: whose"});
    EXPECT_EQ(faults, std::vector<std::string>{"second in frame callback"});
}

TEST_F(PluginAttachTest, DroppingTheOwnerLetsGoOfWhatItsHandlesRegistered) {
    const OwnerId firstOwner = model->attach("first", first);
    model->attach("second", second);
    registerThroughHandles(first, "first");
    registerThroughHandles(second, "second");

    model->dropPlugin(firstOwner);
    model->fireEvent(kBegin);
    model->runFrame();

    // One entry comes from the hook and one from the frame, both by the plug-in that is still
    // attached.
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "second"}));
    // A variable outlives the plug-in that registered it; callbacks do not.
    EXPECT_NE(model->findVariable("first_var"), nullptr);
}

// A plug-in attached again (to a host of its own here) holds only the new
// handles; the old ones still act for the old owner, on the old host, which
// they keep alive.
TEST_F(PluginAttachTest, AttachingAgainReplacesTheHandles) {
    std::shared_ptr<HostModel> other = HostModel::create();
    other->attach("first", first);
    const std::shared_ptr<CVarManagerWrapper> oldConsole = first.cvarManager;
    const std::weak_ptr<HostModel> otherAlive = other;
    // Gives up the test's own reference, so from here the old host lives through handles alone.
    other.reset();

    // Overwrites the handles inside the plug-in object, which leaves the copy in oldConsole to
    // keep the old host alive.
    model->attach("first", first);
    first.cvarManager->registerCvar("new_var", "0", "", true, false, 0, false, 0, false);
    oldConsole->registerCvar("old_var", "0", "", true, false, 0, false, 0, false);

    EXPECT_NE(first.cvarManager, oldConsole);
    EXPECT_NE(model->findVariable("new_var"), nullptr);
    EXPECT_EQ(model->findVariable("old_var"), nullptr);
    EXPECT_FALSE(otherAlive.expired());
    EXPECT_TRUE(oldConsole->getCvar("old_var"));
}

}  // namespace
}  // namespace host
