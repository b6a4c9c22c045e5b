#pragma once

#include <cstring>
#include <type_traits>

namespace sw {

// The bits of from read as a To, as std::bit_cast does; spelled with memcpy
// because the WebAssembly build's C++ library has no std::bit_cast. Compilers
// turn the copy into a plain register move.
template <typename To, typename From>
To bitPattern(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

}  // namespace sw
