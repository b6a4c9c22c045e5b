#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "stickweaver/templates/console_names.h"

// Ties what the host saw in one processCommands pass to the slots' last
// delivered lines, without knowing which slot sent what.
namespace delivery_matching {

inline constexpr std::size_t kSlots = sw::kTemplateSlots;
using SlotLines = std::array<std::string, kSlots>;

struct SeenDelivery {
    bool directSet = false;
    std::string variable;  // direct set: the variable's name
    std::string line;      // executed: the whole line
};

// Whether the line "name value" (exactly one blank) names this variable.
bool lineSetsVariable(const std::string& line, const std::string& variable);

// Whether a delivery could have come from a slot whose entry is now line.
bool deliveryFits(const SeenDelivery& delivery, const std::string& line);

// Whether the deliveries, in the order seen, can be given to slots in slot
// order, one each, so that every slot that got one now holds that line and
// every other slot still holds the line it held before. A slot may deliver
// the line it already held (a periodic resend), so the test tries each way.
bool deliveriesFitSlots(const SlotLines& before, const SlotLines& after,
                        const std::vector<SeenDelivery>& deliveries);

}  // namespace delivery_matching
