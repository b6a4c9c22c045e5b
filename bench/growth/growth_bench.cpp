// How substitution and command-line evaluation grow with the length of the
// template, from 16 bytes to 256 KiB. Complexity(oN) fits each family to a
// straight line; the RMS it prints says how far the times stray from one.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "allocation_count.h"
#include "long_templates.h"
#include "stickweaver/templates/command_line.h"
#include "stickweaver/templates/variable_substitution.h"

namespace {

using Shape = std::string (*)(std::size_t);

// The held readings in substitution order, as a frame hands them over.
sw::SubstitutionValues readings() {
    return sw::substitutionValues(sw::ControllerValues);
}

void reportLength(benchmark::State& state, std::size_t length) {
    state.SetComplexityN(static_cast<std::int64_t>(length));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(length));
}

// A frame while the player moves: the buffers kept from the frame before, the
// template already learnt, every value changed.
void substitution(benchmark::State& state, Shape shape) {
    const std::string templateText = shape(static_cast<std::size_t>(state.range(0)));
    sw::SubstitutionBuffers buffers;
    std::size_t step = 0;
    long_templates::holdMixedReadings(step++);
    sw::substituteVariables(templateText, readings(), buffers);
    const allocation_count::TimedLoopAllocations allocations;
    for (auto _ : state) {
        long_templates::holdMixedReadings(step++);
        benchmark::DoNotOptimize(sw::substituteVariables(templateText, readings(), buffers).data());
    }
    allocations.publish(state, "allocs_per_call");
    reportLength(state, templateText.size());
}

// The frame in which the player typed a new template into a slot: the slot's
// buffers are kept from the template before, of the same length, and the new
// one is looked through and cut into pieces, then substituted. Two templates
// take turns, so every iteration meets a template it has not learnt.
void newTemplate(benchmark::State& state, Shape shape) {
    long_templates::holdMixedReadings();
    const auto length = static_cast<std::size_t>(state.range(0));
    const std::string templates[] = {shape(length),
                                     long_templates::withNamesSwapped(shape(length))};
    sw::SubstitutionBuffers buffers;
    sw::substituteVariables(templates[1], readings(), buffers);
    std::size_t turn = 0;
    const allocation_count::TimedLoopAllocations allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            sw::substituteVariables(templates[turn++ % 2], readings(), buffers).data());
    }
    allocations.publish(state, "allocs_per_call");
    reportLength(state, templates[0].size());
}

// The process's minor page faults so far: pages the kernel handed over on
// their first touch.
double minorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

// The frame in which a slot meets its first template: fresh buffers, so
// everything the template needs is allocated. Whether the allocator hands
// over memory the kernel must fault in again depends on its own rules for
// giving memory back; faults_per_call says how often it did.
void firstTemplate(benchmark::State& state, Shape shape) {
    long_templates::holdMixedReadings();
    const std::string templateText = shape(static_cast<std::size_t>(state.range(0)));
    const double faultsBefore = minorPageFaults();
    const allocation_count::TimedLoopAllocations allocations;
    for (auto _ : state) {
        sw::SubstitutionBuffers buffers;
        benchmark::DoNotOptimize(sw::substituteVariables(templateText, readings(), buffers).data());
    }
    allocations.publish(state, "allocs_per_call");
    state.counters["faults_per_call"] =
        benchmark::Counter(minorPageFaults() - faultsBefore, benchmark::Counter::kAvgIterations);
    reportLength(state, templateText.size());
}

// The line is what substitution makes of the template, as in a frame; its
// length, not the template's, is the N of the fit. The buffers are kept.
void commandLine(benchmark::State& state, Shape shape) {
    long_templates::holdMixedReadings();
    const std::string line =
        sw::substituteVariables(shape(static_cast<std::size_t>(state.range(0))));
    sw::CommandLineBuffers buffers;
    std::string result;
    sw::evaluateCommandLine(line, result, buffers);
    const allocation_count::TimedLoopAllocations allocations;
    for (auto _ : state) {
        sw::evaluateCommandLine(line, result, buffers);
        benchmark::DoNotOptimize(result.data());
    }
    allocations.publish(state, "allocs_per_call");
    reportLength(state, line.size());
}

constexpr std::int64_t kShortest = 16;
constexpr std::int64_t kLongest = 256 << 10;

#define LENGTH_GROWTH(function, shape)                         \
    BENCHMARK_CAPTURE(function, shape, &long_templates::shape) \
        ->RangeMultiplier(4)                                   \
        ->Range(kShortest, kLongest)                           \
        ->Unit(benchmark::kMicrosecond)                        \
        ->Complexity(benchmark::oN)

LENGTH_GROWTH(substitution, everyday);
LENGTH_GROWTH(substitution, deepNesting);
LENGTH_GROWTH(substitution, operatorRun);
LENGTH_GROWTH(newTemplate, everyday);
LENGTH_GROWTH(newTemplate, deepNesting);
LENGTH_GROWTH(newTemplate, operatorRun);
LENGTH_GROWTH(firstTemplate, everyday);
LENGTH_GROWTH(firstTemplate, deepNesting);
LENGTH_GROWTH(firstTemplate, operatorRun);
LENGTH_GROWTH(commandLine, everyday);
LENGTH_GROWTH(commandLine, deepNesting);
LENGTH_GROWTH(commandLine, operatorRun);

}  // namespace

BENCHMARK_MAIN();
