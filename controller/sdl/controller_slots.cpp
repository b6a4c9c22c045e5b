/*
 * Presents SDL's controllers as four XInput slots. Public members take the mutex, start SDL if
 * they need it, and then work on slots that pump() keeps current: it updates SDL, compares the
 * device list with the last one, closes what left and seats what came. readState converts the
 * seated controller to XInput units and numbers its changes. The private members expect the mutex
 * to be held already; it is not recursive, so they must not call a public member.
 */
#include "controller_slots.h"

#include <algorithm>

#include "sdl_subsystem.h"
#include "xinput_units.h"

namespace {

// Bounds the pumping for a caller that polls a single slot in a tight loop, where every call
// counts as a new round.
constexpr auto kMinimumPumpInterval = std::chrono::milliseconds(1);
// Starting SDL takes milliseconds; when it fails, a layer asked four times a
// frame must not try again on every call.
constexpr auto kRestartInterval = std::chrono::seconds(1);

// Nobody may read SDL's event queue (a host without SDL), yet every pump
// adds joystick and controller events to it. Left alone it fills up (SDL
// holds 65535) and SDL then refuses every event, the host's too. A host that
// reads its events each frame never has this many of ours waiting.
constexpr int kUnreadEventLimit = 1024;
// Counting the queue walks all of it, which cost more than the rest of a
// pump when it ran on every pump. A pump queues a few events per pad, so
// checking every sixteenth still leaves the queue far below SDL's bound.
constexpr int kPumpsPerEventCheck = 16;

struct ButtonBit {
    SDL_GameControllerButton button;
    WORD bit;
};

// XInput's button bits; the guide button has none in XInputGetState.
constexpr ButtonBit kButtonBits[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x0001},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x0002},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x0004},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x0008},
    {SDL_CONTROLLER_BUTTON_START, 0x0010},
    {SDL_CONTROLLER_BUTTON_BACK, 0x0020},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x0040},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x0080},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0100},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0200},
    {SDL_CONTROLLER_BUTTON_A, 0x1000},
    {SDL_CONTROLLER_BUTTON_B, 0x2000},
    {SDL_CONTROLLER_BUTTON_X, 0x4000},
    {SDL_CONTROLLER_BUTTON_Y, 0x8000},
};

XINPUT_GAMEPAD readGamepad(SDL_GameController* controller) {
    XINPUT_GAMEPAD gamepad{};
    for (const ButtonBit& entry : kButtonBits) {
        if (SDL_GameControllerGetButton(controller, entry.button) != 0) {
            gamepad.wButtons = static_cast<WORD>(gamepad.wButtons | entry.bit);
        }
    }
    // SDL's trigger axis runs from 0 to 32767 here. An axis of 16448 gives (16448 * 255 + 16383) /
    // 32767 = 128, the byte it came from.
    gamepad.bLeftTrigger =
        triggerFromSdl(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    gamepad.bRightTrigger =
        triggerFromSdl(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    gamepad.sThumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    gamepad.sThumbLY = flippedY(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    gamepad.sThumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
    gamepad.sThumbRY = flippedY(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
    return gamepad;
}

bool sameGamepad(const XINPUT_GAMEPAD& a, const XINPUT_GAMEPAD& b) {
    return a.wButtons == b.wButtons && a.bLeftTrigger == b.bLeftTrigger &&
           a.bRightTrigger == b.bRightTrigger && a.sThumbLX == b.sThumbLX &&
           a.sThumbLY == b.sThumbLY && a.sThumbRX == b.sThumbRX && a.sThumbRY == b.sThumbRY;
}

ControllerSlots slotsOfThisProcess;

}  // namespace

ControllerSlots& processSlots() {
    return slotsOfThisProcess;
}

DWORD ControllerSlots::readState(DWORD slot, XINPUT_STATE& state) {
    const std::lock_guard lock(mutex_);
    xinput_sdl::ServedSlot& served = served_[slot];
    // Recorded as asked but not served before anything can fail, so the early returns below leave
    // the right record behind.
    served = {true, false, {}};
    if (!ensureStarted()) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    // A slot no higher than the one before means the caller has started over. Polling 0, 1, 2, 3,
    // 0 gives a new round at the second 0 but not at 1, 2 or 3, so all four slots of a frame come
    // from one pump. The initial value of 4 makes the very first call a new round.
    const bool newRound = slot <= previousSlot_;
    previousSlot_ = slot;
    if (pumpRequested_ || (newRound && Clock::now() - lastPump_ >= kMinimumPumpInterval)) {
        pump();
    }
    Slot& seat = slots_[slot];
    if (seat.controller == nullptr) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    const XINPUT_GAMEPAD gamepad = readGamepad(seat.controller);
    // The number moves only when the reading differs from the previous one. A newly seated pad is
    // compared with an all-zero state, so an all-zero first reading keeps packet number 0.
    if (!sameGamepad(gamepad, seat.lastState)) {
        ++seat.packetNumber;
        seat.lastState = gamepad;
    }
    state.dwPacketNumber = seat.packetNumber;
    state.Gamepad = gamepad;
    served = {true, true, gamepad};
    return ERROR_SUCCESS;
}

xinput_sdl::ServedSlots ControllerSlots::takeServed() {
    const std::lock_guard lock(mutex_);
    // Handing over and clearing happen under one lock, so no read is lost or reported twice
    // between two takes.
    return std::exchange(served_, xinput_sdl::ServedSlots{});
}

void ControllerSlots::pumpNow() {
    const std::lock_guard lock(mutex_);
    if (ensureStarted()) {
        pump();
    }
}

void ControllerSlots::requestPump() {
    const std::lock_guard lock(mutex_);
    // Only sets the flag; the SDL work happens in the next readState, or in whichever pump comes
    // first, which clears it.
    pumpRequested_ = true;
}

std::vector<xinput_sdl::ConnectedController> ControllerSlots::connected() {
    const std::lock_guard lock(mutex_);
    std::vector<xinput_sdl::ConnectedController> list;
    if (!ensureStarted()) {
        return list;
    }
    pump();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        SDL_GameController* controller = slots_[static_cast<std::size_t>(slot)].controller;
        if (controller != nullptr) {
            const char* name = SDL_GameControllerName(controller);
            // SDL may have no name for a controller, and a std::string must not be built from
            // null.
            list.push_back({slot, name != nullptr ? name : ""});
        }
    }
    return list;
}

void ControllerSlots::stop() {
    const std::lock_guard lock(mutex_);
    // Must come before closeAll: after a host's SDL_Quit the handles in slots_ are already freed.
    abandonIfSdlWasQuit();
    if (!started_) {
        return;
    }
    // Controllers are closed while our reference still keeps the subsystem running. The wishes in
    // preferredSlots_ stay, so a later start seats pads by them again.
    closeAll();
    releaseSdl();
    started_ = false;
    previousSlot_ = kSlotCount;
    pumpRequested_ = false;
}

int ControllerSlots::seat(SDL_JoystickID joystick, int preferredSlot) {
    const std::lock_guard lock(mutex_);
    // The wish goes in before ensureStarted, because a fresh start pumps by itself and could
    // otherwise seat the joystick in the lowest free slot.
    preferredSlots_.emplace_back(joystick, preferredSlot);
    if (ensureStarted()) {
        pump();
    }
    const int slot = seatedSlot(joystick);
    if (slot < 0) {
        // The lock has been held since the entry was added, so the last one is still ours.
        preferredSlots_.pop_back();
    }
    return slot;
}

void ControllerSlots::forget(SDL_JoystickID joystick) {
    const std::lock_guard lock(mutex_);
    std::erase_if(preferredSlots_, [joystick](const auto& wish) { return wish.first == joystick; });
    // Not ensureStarted: a departing controller is no reason to start SDL. The pump frees the slot
    // only if SDL no longer lists or has attached the device, so the caller detaches it first.
    abandonIfSdlWasQuit();
    if (started_) {
        pump();
    }
}

int ControllerSlots::slotOf(SDL_JoystickID joystick) const {
    const std::lock_guard lock(mutex_);
    // Answers as of the last pump; a controller unplugged since then still has its slot.
    return seatedSlot(joystick);
}

bool ControllerSlots::ensureStarted() {
    abandonIfSdlWasQuit();
    if (started_) {
        return true;
    }
    const Clock::time_point now = Clock::now();
    // After a failure at 10.0 s, calls up to 11.0 s return here without touching SDL.
    if (now < nextStartAttempt_) {
        return false;
    }
    if (!holdSdl()) {
        nextStartAttempt_ = now + kRestartInterval;
        return false;
    }
    started_ = true;
    // Applied before the first pump so that pump queues nothing. With queueing on, a start leaves
    // the process-wide switch alone.
    if (!queueEvents_) {
        applyEventState();
    }
    pump();
    return true;
}

void ControllerSlots::queueEvents(bool queue) {
    const std::lock_guard lock(mutex_);
    // Kept even while SDL is not running; ensureStarted applies it at the next start.
    queueEvents_ = queue;
    abandonIfSdlWasQuit();
    if (started_) {
        applyEventState();
    }
}

// SDL's switch is process-wide: a host that reads joystick or controller
// events never asks for this.
void ControllerSlots::applyEventState() {
    // With SDL_IGNORE, SDL stops refreshing pads from its own event loop; the readings stay
    // current because pump() calls SDL_GameControllerUpdate itself.
    const int state = queueEvents_ ? SDL_ENABLE : SDL_IGNORE;
    SDL_JoystickEventState(state);
    SDL_GameControllerEventState(state);
}

// A host that calls SDL_Quit tears everything down regardless of our
// reference: the controllers are freed already and must not be closed again.
void ControllerSlots::abandonIfSdlWasQuit() {
    constexpr Uint32 kNeeded = SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK;
    if (started_ && (SDL_WasInit(kNeeded) & kNeeded) != kNeeded) {
        // No releaseSdl here, since SDL_Quit has dropped our reference too. With started_ false,
        // ensureStarted can take a new one in the same call.
        slots_ = {};
        devices_.clear();
        started_ = false;
    }
}

void ControllerSlots::closeAll() {
    for (Slot& seat : slots_) {
        if (seat.controller != nullptr) {
            SDL_GameControllerClose(seat.controller);
        }
        seat = Slot{};
    }
    // An empty list makes the next pump see attached devices as a change and seat them again.
    devices_.clear();
}

void ControllerSlots::pump() {
    SDL_GameControllerUpdate();
    if (devicesChanged()) {
        // Departed first, so a slot they free can go to a newcomer in the same pump.
        freeDepartedSlots();
        seatNewcomers();
    }
    discardUnreadEvents();
    lastPump_ = Clock::now();
    pumpRequested_ = false;
}

bool ControllerSlots::devicesChanged() {
    scratchDevices_.clear();
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        scratchDevices_.push_back(SDL_JoystickGetDeviceInstanceID(index));
    }
    if (scratchDevices_ == devices_) {
        return false;
    }
    // The old list's buffer becomes the next scratch list.
    devices_.swap(scratchDevices_);
    return true;
}

void ControllerSlots::freeDepartedSlots() {
    for (Slot& seat : slots_) {
        if (seat.controller == nullptr) {
            continue;
        }
        const bool listed = std::ranges::find(devices_, seat.joystick) != devices_.end();
        if (!listed || SDL_GameControllerGetAttached(seat.controller) == SDL_FALSE) {
            SDL_GameControllerClose(seat.controller);
            seat = Slot{};
        }
    }
}

// In SDL's device order, which is the order of connection. Controllers whose
// preferred slot is free go first so a newcomer listed before them cannot
// take it.
void ControllerSlots::seatNewcomers() {
    // Say A is listed first without a wish and B wants slot 0: the first pass puts B in 0, the
    // second puts A in 1. A controller whose wish is taken also gets its slot in the second pass.
    for (const bool preferredPass : {true, false}) {
        for (std::size_t index = 0; index < devices_.size(); ++index) {
            const SDL_JoystickID joystick = devices_[index];
            if (seatedSlot(joystick) >= 0) {
                continue;
            }
            const int slot = preferredPass ? preferredFreeSlot(joystick) : lowestFreeSlot();
            // A position in devices_ doubles as SDL's device index, which holds only because the
            // list was read just before in this pump.
            const int deviceIndex = static_cast<int>(index);
            if (slot >= 0 && SDL_IsGameController(deviceIndex) == SDL_TRUE) {
                open(deviceIndex, slot);
            }
        }
    }
}

int ControllerSlots::seatedSlot(SDL_JoystickID joystick) const {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const Slot& seat = slots_[static_cast<std::size_t>(slot)];
        if (seat.controller != nullptr && seat.joystick == joystick) {
            return slot;
        }
    }
    return -1;
}

int ControllerSlots::preferredFreeSlot(SDL_JoystickID joystick) const {
    for (const auto& [id, slot] : preferredSlots_) {
        // A wish outside 0 to 3 counts as none, so the controller falls to the second pass.
        if (id == joystick && slot >= 0 && slot < kSlotCount &&
            slots_[static_cast<std::size_t>(slot)].controller == nullptr) {
            return slot;
        }
    }
    return -1;
}

int ControllerSlots::lowestFreeSlot() const {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (slots_[static_cast<std::size_t>(slot)].controller == nullptr) {
            return slot;
        }
    }
    return -1;
}

void ControllerSlots::open(int deviceIndex, int slot) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        // The slot stays free. Seating runs only when the device list changes, so this controller
        // is not tried again on every pump.
        return;
    }
    Slot& seat = slots_[static_cast<std::size_t>(slot)];
    // Clears the last state and packet number, so a new pad does not continue its predecessor's
    // count.
    seat = Slot{};
    seat.controller = controller;
    seat.joystick = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
}

void ControllerSlots::discardUnreadEvents() {
    if (++pumpsSinceEventCheck_ < kPumpsPerEventCheck) {
        return;
    }
    pumpsSinceEventCheck_ = 0;
    // With a null buffer SDL only counts the matching events. The flush below empties the whole
    // range, including any such events the host has not read.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE) >
        kUnreadEventLimit) {
        SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
    }
}
