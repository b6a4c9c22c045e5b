/*
 * Answers for each slot from the controller layer's own record of the frame. startFrame discards
 * what was recorded earlier, and the first valid served call afterwards takes the record and keeps
 * it in frame_, so later calls see the same answers.
 */
#include "controller/xinput_sdl.h"
#include "stickweaver/xinput_pad.h"
#include "tools/served_pads.h"

namespace host_program {

void ServedPads::startFrame() {
    xinput_sdl::takeServed();
    frame_.reset();
}

std::optional<sw::RawGamepad> ServedPads::served(int slot) {
    if (slot < 0 || slot >= static_cast<int>(XUSER_MAX_COUNT)) {
        return std::nullopt;
    }
    if (!frame_) {
        const xinput_sdl::ServedSlots answers = xinput_sdl::takeServed();
        frame_.emplace();
        for (std::size_t i = 0; i < answers.size(); ++i) {
            (*frame_)[i] = {answers[i].asked, answers[i].answered,
                            sw::rawGamepadOf(answers[i].gamepad)};
        }
    }
    const Slot& answer = (*frame_)[static_cast<std::size_t>(slot)];
    return answer.answered ? std::optional<sw::RawGamepad>(answer.pad) : std::nullopt;
}

}  // namespace host_program
