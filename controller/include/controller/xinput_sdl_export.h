#pragma once

// Marks what the xinput_sdl library exports; everything else in it is hidden.
#if defined(XINPUT_COMPAT_BUILDING)
#define XINPUT_SDL_API __attribute__((visibility("default")))
#else
#define XINPUT_SDL_API
#endif
