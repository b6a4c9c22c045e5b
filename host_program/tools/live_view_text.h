#pragma once

#include <array>
#include <string>
#include <vector>

#include "stickweaver/templates/console_names.h"
#include "stickweaver/templates/controller_values.h"

namespace host_program {

struct SlotView {
    std::string templateText;
    std::string lastDelivered;  // "" until the slot delivers
};

// The live view's lines: a header, the fifteen values as bars in two
// columns, and one line per template slot that holds a template. Plain ASCII
// so any terminal shows it, with the bytes of templates, lines and names
// escaped (see visibleText); no line is longer than width.
std::vector<std::string> liveViewLines(const std::string& source,
                                       const sw::ControllerReadings& values,
                                       const std::array<SlotView, sw::kTemplateSlots>& slots,
                                       std::size_t width);

// A bar for a value of 0 to 1 ("[#####.....]"), or, when signed, of -1 to 1
// filled from a '|' in the middle toward the value's side.
std::string valueBar(float value, bool isSigned, int halfWidth);

}  // namespace host_program
