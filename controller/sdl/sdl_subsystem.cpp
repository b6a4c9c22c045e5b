#include "sdl_subsystem.h"

#include <SDL.h>

#include <cstdlib>

namespace {

// At default priority, so the environment and a host's own settings win.
void setLibraryHints() {
    // Starting SDL's event subsystem would otherwise install SIGINT and
    // SIGTERM handlers that turn Ctrl-C into an SDL quit event nobody reads.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_DEFAULT);
    // XInput reads a pad whichever window has the focus; so do we.
    SDL_SetHintWithPriority(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1", SDL_HINT_DEFAULT);
}

}  // namespace

void watchNoDeviceServices() {
    SDL_SetHintWithPriority(SDL_HINT_JOYSTICK_HIDAPI, "0", SDL_HINT_DEFAULT);
    // SDL 2.26 reads these from the environment only; 0: a value already set
    // stays. The second keeps SDL's HID layer, which starts even with its
    // joystick driver off, from polling udev at every update.
    setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 0);
    setenv("SDL_HIDAPI_JOYSTICK_DISABLE_UDEV", "1", 0);
}

bool holdSdl() {
    setLibraryHints();
    return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void releaseSdl() {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
