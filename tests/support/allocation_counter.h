#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// Linking allocation_counter.cpp replaces every global operator new and
// delete of the program (plain, array, aligned and nothrow forms) with ones
// that count, so tests and benchmarks can see heap allocations.
namespace allocation_counter {

// Allocations made so far by the calling thread.
std::uint64_t count();

// Allocations the calling thread made and has not yet freed (an allocation
// freed by another thread stays in the count of the one that made it).
std::int64_t live();

// Bytes the C library's heap hands out right now, to operator new and to
// malloc and calloc called from anywhere (the C library itself included).
// Only where the C library can tell (glibc) and the heap is its own, not a
// sanitizer's; nullopt elsewhere.
std::optional<std::size_t> heapBytesInUse();

}  // namespace allocation_counter
