/*
 * Repeats the plug-in's decisions beside it, from what the host can see. beforeFrame notes the
 * controller index and the gate's verdict before the plug-in can change anything; afterFrame then
 * feeds the served readings to the pad and, when lines are followed, runs the template frame again
 * on the resulting values. The two must bracket each host frame in that order, and pluginLoaded
 * must drop the followed state when the plug-in starts afresh.
 */
#include "tools/followed_plugin.h"

#include <string>
#include <utility>

#include "stickweaver/templates/console_names.h"
#include "tools/explain.h"

namespace host_program {
namespace {

// The plug-in's settings as the host's console holds them.
struct ConsoleSettings {
    host::HostModel& host;

    sw::TextView templateText(std::size_t slot) const {
        const auto variable = host.findVariable(sw::templateSlotName(slot));
        return variable ? sw::TextView(variable->value()) : sw::TextView();
    }
    int logMode() const {
        const auto variable = host.findVariable(sw::kLogModeSetting);
        return variable ? variable->intValue() : 0;
    }
    bool forceExecute() const {
        const auto variable = host.findVariable(sw::kForceExecuteSetting);
        return variable && variable->boolValue();
    }
};

// The plug-in delivered these already; following it, only the last lines count.
struct AlreadyDelivered {
    void deliver(const sw::SlotDelivery&) {}
};

}  // namespace

FollowedPlugin::FollowedPlugin(host::HostModel& host, std::function<bool()> loaded,
                               std::function<bool()> playbackRunning)
    : host_(host), loaded_(std::move(loaded)), playbackRunning_(std::move(playbackRunning)) {}

void FollowedPlugin::pluginLoaded() {
    pad_.reset();
    frame_ = sw::TemplateFrame();
    lastDelivered_ = {};
    activeFrames_ = 0;
}

int FollowedPlugin::variableInt(const char* name, int fallback) const {
    const auto variable = host_.findVariable(name);
    return variable ? variable->intValue() : fallback;
}

bool FollowedPlugin::variableBool(const char* name) const {
    const auto variable = host_.findVariable(name);
    return variable && variable->boolValue();
}

sw::GateVerdict FollowedPlugin::gateNow() {
    GateInputs inputs;
    inputs.state = host_.gameState();
    inputs.replayPlayback = playbackRunning_();
    inputs.workWhileSpectating = variableBool(sw::kWorkWhileSpectatingSetting);
    return gateVerdict(inputs);
}

// What the plug-in's frame will see is what the host sees as it begins.
void FollowedPlugin::beforeFrame() {
    // Comes before the early return, so readings of an earlier frame are dropped even when the
    // plug-in is not loaded.
    served_.startFrame();
    // Cleared first: an early return then leaves afterFrame nothing to follow.
    indexBefore_.reset();
    actsInFrame_ = false;
    if (!loaded_() || !host_.findVariable(sw::kControllerIndexSetting)) {
        return;
    }
    indexBefore_ = variableInt(sw::kControllerIndexSetting, sw::kAutoFind);
    actsInFrame_ = gateNow().acts;
}

void FollowedPlugin::afterFrame() {
    // loaded_ is asked again here because the answer from before the frame may no longer hold.
    if (!indexBefore_ || !actsInFrame_ || !loaded_()) {
        return;
    }
    auto read = [this](int slot) { return served_.served(slot); };
    // The poll is repeated with the index from before the frame. If the plug-in began at auto-find
    // and took slot 2, the variable may already say 2, and polling with that would give a
    // different decision.
    pad_.advance(*indexBefore_, read);
    if (!followsLines_) {
        return;
    }
    ConsoleSettings settings{host_};
    AlreadyDelivered delivered;
    frame_.run(pad_.values(), lastDelivered_, activeFrames_, settings, delivered);
}

sw::ControllerReadings FollowedPlugin::values() const {
    // pad_ keeps its values until the next load, so they are masked with zeros here while the
    // plug-in is not loaded.
    return loaded_() ? pad_.values() : sw::ControllerReadings{};
}

std::string FollowedPlugin::valuesSource() const {
    if (!loaded_()) {
        return "the plug-in is not loaded: values are 0";
    }
    return pad_.source(variableInt(sw::kControllerIndexSetting, sw::kAutoFind));
}

}  // namespace host_program
