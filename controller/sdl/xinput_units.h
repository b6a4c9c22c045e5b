#pragma once

// Conversions between SDL's game-controller units and XInput's, chosen so a
// Windows pad reads the same through SDL as through XInput itself.

#include <algorithm>

#include "controller/xinput.h"

// SDL's Windows driver feeds an XInput trigger byte b as the axis b*257-32768.
constexpr SHORT sdlAxisFromTrigger(BYTE trigger) {
    return static_cast<SHORT>(trigger * 257 - 32768);
}

// SDL's game-controller layer turns that axis into
// (int)((float)(b*257)/65535*32767), 0 to 32767. Rounding to the nearest
// byte gives every b back; other sources land on the nearest byte.
constexpr BYTE triggerFromSdl(int value) {
    const int clamped = std::clamp(value, 0, 32767);
    return static_cast<BYTE>((clamped * 255 + 32767 / 2) / 32767);
}

// SDL's Y axes grow downwards and its Windows driver feeds XInput's y as NOT
// y (not -y, which would overflow at -32768). NOT is its own inverse, so the
// same function takes a Y value either way.
constexpr SHORT flippedY(SHORT y) {
    return static_cast<SHORT>(~y);
}
