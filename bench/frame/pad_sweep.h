#pragma once

#include <cstddef>

#include "controller/xinput.h"

// The pad of frame n of a sweep in which both triggers and all four stick
// axes move on every frame, the wrap-around included, and the right stick's
// vertical axis never changes sign (so its square changes too). Every frame
// template's line therefore differs from the frame before.
XINPUT_GAMEPAD sweepPad(std::size_t frame);

// The pad of the steady benchmark: off centre, so every value is non-zero.
XINPUT_GAMEPAD restingPad();
