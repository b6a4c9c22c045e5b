#pragma once

#include <optional>
#include <string>

#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/pad_choice.h"

namespace host_program {

// The pad the plug-in is using, as the host follows it: the values the
// plug-in's last successful read published, and why those. The host advances
// it with the plug-in's own pad choice in every frame the plug-in acted in,
// from what the controller layer served the plug-in in that frame.
class PluginPad {
public:
    // A fresh plug-in: nothing read, no decision made, the values at 0.
    void reset() { *this = PluginPad(); }

    // One poll of the plug-in: indexBefore is the controller index the frame
    // began with, read answers a slot as it was served to the plug-in.
    template <sw::SlotReader Read>
    void advance(int indexBefore, Read& read) {
        const sw::PadDecision decision = sw::choosePad(indexBefore, read);
        if (decision.values) {
            values_ = *decision.values;
            heldFrom_ = decision.slot;
            heldSlotStopped_ = false;
        } else if (decision.change == sw::PadChange::Lost && decision.slot == heldFrom_) {
            heldSlotStopped_ = true;
        }
        last_ = decision;
    }

    const sw::ControllerReadings& values() const { return values_; }

    // Where the values come from and what changes them next, for a player,
    // given the controller index now: e.g. "slot 0, which the plug-in is
    // locked to", or "no slot taken yet: a trigger past 10 or a stick past
    // 5000 takes one; values are 0".
    std::string source(int indexNow) const;

private:
    sw::ControllerReadings values_{};
    std::optional<int> heldFrom_;          // the slot of the last successful read
    bool heldSlotStopped_ = false;         // that slot stopped answering since
    std::optional<sw::PadDecision> last_;  // the last poll's decision
};

}  // namespace host_program
