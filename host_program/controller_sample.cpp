/*
 * Chooses one XInput slot, reads it once and returns the normalised readings with a sentence on
 * where they came from. A slot named by the plug-in's index variable is used even if it is silent;
 * without a usable one the slots are polled upwards from 0. Nothing is kept between calls, so each
 * call follows a changed lock or a newly plugged-in pad.
 */
#include "controller_sample.h"

#include <charconv>

#include "controller/xinput.h"
#include "stickweaver/templates/console_names.h"
#include "stickweaver/templates/controller_values.h"

namespace swhost {
namespace {

std::optional<XINPUT_STATE> readSlot(int slot) {
    XINPUT_STATE state{};
    if (XInputGetState(static_cast<DWORD>(slot), &state) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return state;
}

// A missing variable, text without a leading number, and a number outside 0 to XUSER_MAX_COUNT - 1
// all mean "not locked": "-1" and "4" both give nullopt, "2" gives 2.
std::optional<int> lockedSlot(const host::HostModel& host) {
    const auto variable = host.findVariable(sw::kControllerIndexSetting);
    if (!variable) {
        return std::nullopt;
    }
    const std::string& text = variable->value();
    int slot = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), slot);
    if (error != std::errc() || slot < 0 || slot >= static_cast<int>(XUSER_MAX_COUNT)) {
        return std::nullopt;
    }
    return slot;
}

sw::ControllerReadings readingsOf(const XINPUT_STATE& state) {
    const XINPUT_GAMEPAD& pad = state.Gamepad;
    return sw::readingsFromGamepad(sw::RawGamepad{pad.bLeftTrigger, pad.bRightTrigger, pad.sThumbLX,
                                                  pad.sThumbLY, pad.sThumbRX, pad.sThumbRY});
}

}  // namespace

ControllerSample sampleController(const host::HostModel& host) {
    ControllerSample sample;
    const std::string slotText = "slot ";
    if (const auto locked = lockedSlot(host)) {
        sample.slot = locked;
        if (const auto state = readSlot(*locked)) {
            sample.values = readingsOf(*state);
            sample.source = slotText + std::to_string(*locked) + ", which the plug-in is locked to";
        } else {
            // The slot stays set although nothing was read, and no other slot is tried: the
            // plug-in would not look elsewhere either while it is locked.
            sample.source = slotText + std::to_string(*locked) +
                            ", which the plug-in is locked to, does not answer: values are 0";
        }
        return sample;
    }
    for (int slot = 0; slot < static_cast<int>(XUSER_MAX_COUNT); ++slot) {
        if (const auto state = readSlot(slot)) {
            sample.slot = slot;
            sample.values = readingsOf(*state);
            sample.source = slotText + std::to_string(slot) +
                            ", the first that answers (the plug-in has locked no slot)";
            return sample;
        }
    }
    sample.source = "no controller answers: values are 0";
    return sample;
}

}  // namespace swhost
