/*
 * Subtracts the count taken at construction from the current one; kAvgIterations makes the library
 * divide that by the iterations.
 */
#include "allocation_count.h"

namespace allocation_count {

void TimedLoopAllocations::publish(benchmark::State& state, const char* counterName) const {
    const auto counted = static_cast<double>(allocation_counter::count() - start_);
    state.counters[counterName] = benchmark::Counter(counted, benchmark::Counter::kAvgIterations);
}

}  // namespace allocation_count
