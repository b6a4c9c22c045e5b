#pragma once

#include <cstdint>

// Counts the heap allocations made through operator new in the whole program.
// Linking allocation_counter.cpp replaces the global operator new and delete.
namespace allocation_counter {

std::uint64_t count();

}  // namespace allocation_counter
