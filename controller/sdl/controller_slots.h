#pragma once

// The four XInput slots over SDL's game controllers. One instance per process
// (processSlots), shared by XInputGetState, the host controls and the virtual
// pads; every member is safe to call from any thread.

#include <SDL.h>

#include <array>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "controller/xinput.h"
#include "controller/xinput_sdl.h"

class ControllerSlots {
public:
    static constexpr int kSlotCount = 4;

    ControllerSlots() = default;
    ControllerSlots(const ControllerSlots&) = delete;
    ControllerSlots& operator=(const ControllerSlots&) = delete;
    ~ControllerSlots() { stop(); }

    // XInputGetState for a slot already known to be 0 to 3, pumping by the
    // rule in xinput_sdl.h.
    DWORD readState(DWORD slot, XINPUT_STATE& state);

    xinput_sdl::ServedSlots takeServed();

    void pumpNow();
    // Makes the next readState pump whatever its slot.
    void requestPump();
    std::vector<xinput_sdl::ConnectedController> connected();
    void stop();
    // See xinput_sdl::queueControllerEvents.
    void queueEvents(bool queue);

    // Seats a just-attached controller now, in preferredSlot if that is free,
    // and remembers the wish for later restarts. Returns its slot, or -1 when
    // every slot is taken or SDL is not running; the wish is dropped then.
    int seat(SDL_JoystickID joystick, int preferredSlot);
    // Drops the wish of a controller that is going away and pumps, so its
    // slot is free on the next call.
    void forget(SDL_JoystickID joystick);
    int slotOf(SDL_JoystickID joystick) const;

private:
    struct Slot {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID joystick = -1;
        XINPUT_GAMEPAD lastState{};
        DWORD packetNumber = 0;
    };
    using Clock = std::chrono::steady_clock;

    bool ensureStarted();
    void applyEventState();
    void abandonIfSdlWasQuit();
    void closeAll();
    void pump();
    bool devicesChanged();
    void freeDepartedSlots();
    void seatNewcomers();
    // The slot holding the joystick's controller, or -1.
    int seatedSlot(SDL_JoystickID joystick) const;
    int preferredFreeSlot(SDL_JoystickID joystick) const;
    int lowestFreeSlot() const;
    void open(int deviceIndex, int slot);
    void discardUnreadEvents();

    mutable std::mutex mutex_;
    bool started_ = false;
    // After a failed start, the layer does not try again before this.
    Clock::time_point nextStartAttempt_ = Clock::time_point::min();
    std::array<Slot, kSlotCount> slots_{};
    // Instance ids in SDL's device order, as of the last pump, and a scratch
    // list reused so a steady pump allocates nothing.
    std::vector<SDL_JoystickID> devices_;
    std::vector<SDL_JoystickID> scratchDevices_;
    std::vector<std::pair<SDL_JoystickID, int>> preferredSlots_;
    DWORD previousSlot_ = kSlotCount;
    xinput_sdl::ServedSlots served_{};
    Clock::time_point lastPump_{};
    bool pumpRequested_ = false;
    int pumpsSinceEventCheck_ = 0;
    bool queueEvents_ = true;
};

ControllerSlots& processSlots();
