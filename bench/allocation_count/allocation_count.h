#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

// Every global operator new of a binary that links this counts here: plain,
// array, aligned and nothrow forms alike.
namespace allocation_count {

// Allocations made so far by the calling thread.
std::uint64_t total();

// Counts the allocations of one benchmark's timed loop: construct right
// before the loop, call publish right after it. Set-up and tear-down around
// the loop stay out of the figure.
class TimedLoopAllocations {
public:
    TimedLoopAllocations() : start_(total()) {}
    // Publishes the allocations per iteration as the counter of that name.
    void publish(benchmark::State& state, const char* counterName) const;

private:
    std::uint64_t start_;
};

}  // namespace allocation_count
