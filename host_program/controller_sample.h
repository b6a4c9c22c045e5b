#pragma once

#include <optional>
#include <string>

#include "host/host_model.h"
#include "stickweaver/templates/controller_values.h"

namespace swhost {

// The controller values the host shows and explains with: read from the slot
// the plug-in is locked to, or, while it is still searching, from the first
// slot that answers. They follow the plug-in's own normalisation.
struct ControllerSample {
    std::optional<int> slot;
    std::string source;  // where the values came from, for the player
    sw::ControllerReadings values;
};

ControllerSample sampleController(const host::HostModel& host);

}  // namespace swhost
