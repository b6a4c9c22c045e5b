#pragma once

#include <array>
#include <optional>

#include "stickweaver/templates/controller_values.h"

namespace host_program {

// What the controller layer served the plug-in in the frame that just ran,
// slot by slot, so that the host can follow the plug-in's pad choice with the
// very readings the plug-in got. Elsewhere the layer is a library the host
// shares with the module and keeps a record of its answers. On Windows the
// module reads the system's XInput, whose answers the host cannot see: there
// the host reads a slot itself when asked, right after the frame.
class ServedPads {
public:
    // Before a frame: whatever was served before it is no part of it.
    void startFrame();
    // After the frame: the pad a slot answered with, or nullopt when it did
    // not answer (or, where the layer keeps a record, was not asked).
    std::optional<sw::RawGamepad> served(int slot);

private:
    struct Slot {
        bool asked = false;
        bool answered = false;
        sw::RawGamepad pad{};
    };
    std::optional<std::array<Slot, 4>> frame_;
};

}  // namespace host_program
