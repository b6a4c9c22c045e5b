#pragma once

#include <optional>

#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/pad_choice.h"
#include "stickweaver/templates/template_frame.h"
#include "tape/tape_frame.h"

namespace tape {

// What the plug-in reads of a tape: each tape frame is what its slot serves
// (the other slots serve nothing), the plug-in's pad choice (sw::choosePad)
// picks what it reads, and the values hold their last read when the choice
// reads none, as ControllerValues do. It starts as a fresh plug-in whose
// controller index is set to a slot, and writes the index back as the
// plug-in does.
class TapePad {
public:
    explicit TapePad(int controllerIndex) : controllerIndex_(controllerIndex) {}

    const sw::PadDecision& read(const Frame& frame, int slot) {
        auto serve = [&frame, slot](int asked) -> std::optional<sw::RawGamepad> {
            if (asked != slot || !frame) {
                return std::nullopt;
            }
            return sw::RawGamepad{frame->leftTrigger, frame->rightTrigger, frame->leftX,
                                  frame->leftY,       frame->rightX,       frame->rightY};
        };
        decision_ = sw::choosePad(controllerIndex_, serve);
        if (decision_.values) {
            values_ = *decision_.values;
        }
        controllerIndex_ = decision_.newIndex;
        return decision_;
    }

    // The values the templates get after the last read.
    const sw::ControllerReadings& values() const { return values_; }
    int controllerIndex() const { return controllerIndex_; }

private:
    int controllerIndex_;
    sw::PadDecision decision_;
    sw::ControllerReadings values_{};
};

// A tape played through the template pipeline alone, with no host and no
// controller layer: the plug-in reads each frame (TapePad) and its frame
// (sw::TemplateFrame) runs the nine templates on the values it holds, as the
// module does in every active frame.
class PipelinePlay {
public:
    explicit PipelinePlay(int controllerIndex) : pad_(controllerIndex) {}

    // One active frame with frame served in slot.
    template <sw::FrameSettings Settings, sw::DeliverySink Sink>
    const sw::PadDecision& play(const Frame& frame, int slot, Settings& settings, Sink& sink) {
        const sw::PadDecision& decision = pad_.read(frame, slot);
        frame_.run(pad_.values(), lastLines_, activeFrames_, settings, sink);
        return decision;
    }

    // The values the templates were given in the last frame.
    const sw::ControllerReadings& values() const { return pad_.values(); }
    // The last frame's lines and decisions.
    const sw::TemplateFrame& frame() const { return frame_; }
    int controllerIndex() const { return pad_.controllerIndex(); }

private:
    TapePad pad_;
    sw::TemplateFrame frame_;
    sw::SlotLines lastLines_;
    std::uint32_t activeFrames_ = 0;
};

}  // namespace tape
