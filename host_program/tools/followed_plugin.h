#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "host/host_model.h"
#include "stickweaver/templates/activity_gate.h"
#include "stickweaver/templates/template_frame.h"
#include "tools/plugin_pad.h"
#include "tools/served_pads.h"

namespace host_program {

// The stickweaver plug-in as the host follows it. The module offers no way to
// ask it what it holds, so the host works it out with the plug-in's own rules
// (its gate, its pad choice, its frame) from what the host sees: the game
// state, the console variables and what the controller layer served the
// plug-in. explain and the live view show what this says.
class FollowedPlugin {
public:
    // loaded says whether the plug-in is loaded now; playbackRunning whether
    // the host's replay playback runs (the gate needs it).
    FollowedPlugin(host::HostModel& host, std::function<bool()> loaded,
                   std::function<bool()> playbackRunning);

    // Whether the host runs the plug-in's frame again after each of its
    // frames to know the lines it last delivered (lastDelivered). Only the
    // live view shows them, and it costs as much as the plug-in's own frame,
    // so a run without a live view leaves it off; the values, their source
    // and the gate are followed either way. Set before the first frame: the
    // lines depend on every frame since the plug-in was loaded.
    void followDeliveredLines(bool follow) { followsLines_ = follow; }

    // The plug-in was (re)loaded: a fresh object, nothing read or delivered.
    void pluginLoaded();
    // Around every host frame.
    void beforeFrame();
    void afterFrame();

    // Whether the plug-in acts in a frame run now, and why.
    sw::GateVerdict gateNow();
    // The values the plug-in uses, and where they come from in words.
    sw::ControllerReadings values() const;
    std::string valuesSource() const;
    // The line each slot last delivered, "" until it delivers; always ""
    // unless the lines are followed.
    const sw::SlotLines& lastDelivered() const { return lastDelivered_; }

private:
    int variableInt(const char* name, int fallback) const;
    bool variableBool(const char* name) const;

    host::HostModel& host_;
    std::function<bool()> loaded_;
    std::function<bool()> playbackRunning_;
    ServedPads served_;
    PluginPad pad_;
    // As the frame began: the controller index, and whether the plug-in acts.
    std::optional<int> indexBefore_;
    bool actsInFrame_ = false;
    // The plug-in's frame, run again with the values it used.
    sw::TemplateFrame frame_;
    sw::SlotLines lastDelivered_;
    std::uint32_t activeFrames_ = 0;
    bool followsLines_ = true;
};

}  // namespace host_program
