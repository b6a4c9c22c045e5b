#include "controller/virtual_pad.h"

#include <SDL.h>

#include <utility>

#include "controller_slots.h"
#include "sdl_subsystem.h"
#include "xinput_units.h"

namespace {

// Shaped like an Xbox pad: SDL builds the pad's mapping from these masks,
// with the axes in SDL's own order (so joystick axis i is controller axis i)
// and the buttons likewise.
constexpr Uint32 kAxisMask = (1U << SDL_CONTROLLER_AXIS_MAX) - 1U;
constexpr int kButtonCount = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
constexpr Uint32 kButtonMask = (1U << kButtonCount) - 1U;
constexpr const char* kPadName = "Virtual pad";

int attachPad() {
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = kButtonCount;
    description.axis_mask = kAxisMask;
    description.button_mask = kButtonMask;
    description.name = kPadName;
    return SDL_JoystickAttachVirtualEx(&description);
}

int deviceIndexOf(SDL_JoystickID joystick) {
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == joystick) {
            return index;
        }
    }
    return -1;
}

// Fed the way SDL's Windows driver feeds an XInput pad, so the values come
// back through the same conversions as a real one's.
void feedTriggers(SDL_Joystick* joystick, std::uint8_t left, std::uint8_t right) {
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, sdlAxisFromTrigger(left));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
                               sdlAxisFromTrigger(right));
}

void feedSticks(SDL_Joystick* joystick, std::int16_t lx, std::int16_t ly, std::int16_t rx,
                std::int16_t ry) {
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, lx);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, flippedY(ly));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTX, rx);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTY, flippedY(ry));
}

// Feeds a pad that is still plugged in and makes the next XInputGetState see
// the change; a pad already unplugged ignores it.
template <typename Feed>
void feedPlugged(SDL_JoystickID joystickId, Feed feed) {
    if (joystickId < 0) {
        return;
    }
    if (SDL_Joystick* joystick = SDL_JoystickFromInstanceID(joystickId)) {
        feed(joystick);
        processSlots().requestPump();
    }
}

// The pad keeps its own handle open from plug to unplug; SDL shares one
// handle per device, so looking it up never dangles after a host's SDL_Quit.
void pullOut(SDL_JoystickID joystickId) {
    if (SDL_Joystick* joystick = SDL_JoystickFromInstanceID(joystickId)) {
        SDL_JoystickClose(joystick);
    }
    const int index = deviceIndexOf(joystickId);
    if (index >= 0) {
        SDL_JoystickDetachVirtual(index);
    }
}

}  // namespace

std::optional<VirtualPad> VirtualPad::plug(int preferredSlot) {
    if (!holdSdl()) {
        return std::nullopt;
    }
    const int index = attachPad();
    SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (joystick == nullptr) {
        if (index >= 0) {
            SDL_JoystickDetachVirtual(index);
        }
        releaseSdl();
        return std::nullopt;
    }
    const SDL_JoystickID joystickId = SDL_JoystickInstanceID(joystick);
    feedTriggers(joystick, 0, 0);
    feedSticks(joystick, 0, 0, 0, 0);
    if (processSlots().seat(joystickId, preferredSlot) < 0) {
        pullOut(joystickId);
        releaseSdl();
        return std::nullopt;
    }
    return VirtualPad(joystickId);
}

VirtualPad::VirtualPad(VirtualPad&& other) noexcept
    : joystickId_(std::exchange(other.joystickId_, -1)) {}

VirtualPad& VirtualPad::operator=(VirtualPad&& other) noexcept {
    if (this != &other) {
        unplug();
        joystickId_ = std::exchange(other.joystickId_, -1);
    }
    return *this;
}

VirtualPad::~VirtualPad() {
    unplug();
}

int VirtualPad::slot() const {
    return joystickId_ >= 0 ? processSlots().slotOf(joystickId_) : -1;
}

void VirtualPad::setTriggers(std::uint8_t left, std::uint8_t right) {
    feedPlugged(joystickId_, [=](SDL_Joystick* joystick) { feedTriggers(joystick, left, right); });
}

void VirtualPad::setSticks(std::int16_t lx, std::int16_t ly, std::int16_t rx, std::int16_t ry) {
    feedPlugged(joystickId_, [=](SDL_Joystick* joystick) { feedSticks(joystick, lx, ly, rx, ry); });
}

void VirtualPad::unplug() {
    if (joystickId_ < 0) {
        return;
    }
    const SDL_JoystickID joystickId = std::exchange(joystickId_, -1);
    pullOut(joystickId);
    processSlots().forget(joystickId);
    releaseSdl();
}
