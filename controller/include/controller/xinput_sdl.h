#pragma once

// Host-side controls of the SDL-backed XInputGetState (non-Windows builds).
// The module never needs these; the host program and tests do.
//
// Pumping rule: XInputGetState brings SDL's view up to date (controller
// state, plugs and unplugs) only when its slot is not greater than the slot
// of the previous call, which starts a new poll round (a search asks 0, 1, 2,
// 3 in one frame), and at most once per millisecond. A virtual pad that
// changes its values, or is plugged or unplugged, makes the next call see it
// regardless. So a frame costs one pump however many slots it asks for.

#include <array>
#include <string>
#include <vector>

#include "controller/xinput.h"
#include "controller/xinput_sdl_export.h"

namespace xinput_sdl {

struct ConnectedController {
    int slot;
    std::string name;
};

// What XInputGetState answered for one slot: whether it was asked, and the
// gamepad when the call succeeded.
struct ServedSlot {
    bool asked = false;
    bool answered = false;
    XINPUT_GAMEPAD gamepad{};
};
using ServedSlots = std::array<ServedSlot, XUSER_MAX_COUNT>;

// The last answer XInputGetState gave for each slot since the call before
// this one, which it forgets: so a host learns what the module it runs was
// served in a frame, without asking the slots again (a controller may have
// moved since).
XINPUT_SDL_API ServedSlots takeServed();

// Brings SDL's view of the controllers up to date now.
XINPUT_SDL_API void pump();

// The slots that hold a controller, lowest first, with SDL's name for each.
// Starts SDL if it is not running.
XINPUT_SDL_API std::vector<ConnectedController> connectedControllers();

// For a run that plays only the host's own virtual pads (a tape, a
// comparison): SDL stops watching udev and hidraw for controllers, which
// costs it two system calls at every update and a tenth of such a run's
// time; pads plugged in are still found, through /dev/input. Call it before
// SDL starts; the environment's SDL_JOYSTICK_DISABLE_UDEV,
// SDL_HIDAPI_JOYSTICK_DISABLE_UDEV and SDL_JOYSTICK_HIDAPI still win.
XINPUT_SDL_API void findControllersWithoutWatching();

// For a host that reads no joystick or controller events from SDL's queue
// (ours reads none): with false, the layer's updates queue none, where each
// change of a pad otherwise queues events only to be thrown away, a tenth of
// the cost of a read. The pads are read as before: the layer asks SDL for
// each reading and finds controllers by listing them, never through events.
// Lasts until called again, across restarts of SDL.
XINPUT_SDL_API void queueControllerEvents(bool queue);

// Closes every controller and lets go of the layer's hold on SDL, so SDL
// stops unless someone else (the host, a plugged virtual pad) still holds
// it. The next call starts it again.
XINPUT_SDL_API void stop();

}  // namespace xinput_sdl
