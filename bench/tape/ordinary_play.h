#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tape/tape_frame.h"

// Play as a tape of a player's ordinary game holds it, made up frame by frame
// at 120 frames a second: the left stick steering from one position to the
// next with a thumb's speed and a sensor's jitter, the throttle trigger held
// down for seconds at a time, the brake now and then, and the camera stick
// resting off centre between flicks. The same seed gives the same frames.
std::vector<tape::Frame> ordinaryPlay(std::size_t frames, std::uint32_t seed);
