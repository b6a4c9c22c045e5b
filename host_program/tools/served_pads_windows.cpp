#include "stickweaver/xinput_pad.h"
#include "tools/served_pads.h"

namespace host_program {

void ServedPads::startFrame() {
    frame_.reset();
}

// The system's XInput keeps no record for the host: the slot is read now,
// once a frame, as close to the module's read as the host can come.
std::optional<sw::RawGamepad> ServedPads::served(int slot) {
    if (slot < 0 || slot >= static_cast<int>(XUSER_MAX_COUNT)) {
        return std::nullopt;
    }
    if (!frame_) {
        frame_.emplace();
    }
    Slot& answer = (*frame_)[static_cast<std::size_t>(slot)];
    if (!answer.asked) {
        const std::optional<sw::RawGamepad> pad = sw::readXInputSlot(slot);
        answer = {true, pad.has_value(), pad.value_or(sw::RawGamepad{})};
    }
    return answer.answered ? std::optional<sw::RawGamepad>(answer.pad) : std::nullopt;
}

}  // namespace host_program
