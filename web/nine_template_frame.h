#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "stickweaver/templates/console_names.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/template_frame.h"

namespace web {

// The pipeline's share of one module frame with nine templates: the pad is
// read, each line made, and each delivery decided by the module's own frame
// (sw::TemplateFrame), with nothing delivered.
// The playground's benchmark runs the same frames in WebAssembly and
// natively and compares the two.
class NineTemplateFrames {
public:
    // Runs frames first to first + count - 1, each with sweepPad(frame);
    // returns how many deliveries were decided, so no work can be left out.
    std::size_t run(std::uint32_t first, std::uint32_t count);

    // A reading that moves every input in every frame, so every line changes.
    static sw::RawGamepad sweepPad(std::uint32_t frame);

    // The nine templates, the README's four and five more of the kinds a
    // player writes; the page's benchmark types the same ones.
    static const std::array<const char*, sw::kTemplateSlots>& templates();

private:
    sw::TemplateFrame frame_;
    sw::SlotLines lastDelivered_;
    std::uint32_t activeFrames_ = 0;
};

}  // namespace web
