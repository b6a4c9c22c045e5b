#pragma once

#include <cstdint>

namespace sw {

// Active frames since the module was loaded; wraps around after 2^32.
extern std::uint32_t frameCounter;

}  // namespace sw
