#pragma once

// A controller that exists only in software and goes through the very same
// SDL path as a plugged-in pad, so XInputGetState cannot tell them apart.
// For the host program and tests (non-Windows builds).

#include <cstdint>
#include <optional>

#include "controller/xinput_sdl_export.h"

class XINPUT_SDL_API VirtualPad {
public:
    // Plugs a pad into preferredSlot when that slot is free, otherwise into
    // the lowest free slot. Its triggers and sticks start at rest. Returns
    // nullopt when SDL cannot attach it or all four slots are taken.
    static std::optional<VirtualPad> plug(int preferredSlot);

    VirtualPad(VirtualPad&& other) noexcept;
    VirtualPad& operator=(VirtualPad&& other) noexcept;
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    ~VirtualPad();

    // The slot XInputGetState reads this pad from; -1 once unplugged, or
    // while the layer is stopped.
    int slot() const;

    // In XInput's units: triggers 0 to 255, sticks -32768 to 32767 with Y
    // positive when pushed up. Seen by the next XInputGetState.
    void setTriggers(std::uint8_t left, std::uint8_t right);
    void setSticks(std::int16_t lx, std::int16_t ly, std::int16_t rx, std::int16_t ry);

    // Pulls the pad out; its slot is free for the next XInputGetState.
    // Does nothing on a pad already unplugged.
    void unplug();

private:
    explicit VirtualPad(std::int32_t joystickId) : joystickId_(joystickId) {}

    // SDL's instance id of the pad; -1 once unplugged or moved from. While it
    // is valid the pad holds one reference on SDL's controller subsystem.
    std::int32_t joystickId_ = -1;
};
