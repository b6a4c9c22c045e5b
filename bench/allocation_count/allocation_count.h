#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "allocation_counter.h"

// Heap allocations of a benchmark's timed loop, counted by the replaced global
// operator new that every benchmark binary links.
namespace allocation_count {

// Construct right before the timed loop, call publish right after it: set-up
// and tear-down around the loop stay out of the figure.
class TimedLoopAllocations {
public:
    TimedLoopAllocations() : start_(allocation_counter::count()) {}
    // Publishes the allocations per iteration as the counter of that name.
    void publish(benchmark::State& state, const char* counterName) const;

private:
    std::uint64_t start_;
};

}  // namespace allocation_count
