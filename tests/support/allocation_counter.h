#pragma once

#include <cstdint>

// Linking allocation_counter.cpp replaces every global operator new and
// delete of the program (plain, array, aligned and nothrow forms) with ones
// that count, so tests and benchmarks can see heap allocations.
namespace allocation_counter {

// Allocations made so far by the calling thread.
std::uint64_t count();

}  // namespace allocation_counter
