// Whole host frames with the plug-in loaded in-process: the host's frame
// callback, the activity gate, the controller read and nine templates through
// substitution, evaluation and delivery. Each reports nanoseconds and heap
// allocations per frame.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "allocation_count.h"
#include "frame_scene.h"
#include "host/host_model.h"
#include "loaded_plugin.h"
#include "pad_sweep.h"

namespace {

constexpr std::size_t kDirectSetTemplates = 6;
constexpr std::size_t kExecutedTemplates = 3;
static_assert(kDirectSetTemplates + kExecutedTemplates == frame_scene::kTemplates.size());

// Enough frames to pass the sweep's wrap-around at least once.
constexpr std::size_t kCheckedFrames = 400;

bool deliveredEveryTemplate(const LoadedPlugin::Deliveries& seen, std::size_t frames) {
    return seen.directSets == kDirectSetTemplates * frames &&
           seen.executed == kExecutedTemplates * frames;
}

void failOnHostComplaint(benchmark::State& state, const LoadedPlugin& plugin) {
    const std::string complaint = plugin.firstLogLine();
    if (!complaint.empty()) {
        state.SkipWithError(("the host logged: " + complaint).c_str());
    }
}

// The pad moves on every frame, so all nine lines change and are delivered.
void activeFrame(benchmark::State& state) {
    LoadedPlugin plugin;
    std::size_t frame = 0;
    const auto runSweepFrame = [&] {
        plugin.holdPad(sweepPad(frame++));
        plugin.runFrame();
    };
    const LoadedPlugin::Deliveries checked = plugin.deliveriesDuring([&] {
        for (std::size_t i = 0; i < kCheckedFrames; ++i) {
            runSweepFrame();
        }
    });
    if (!deliveredEveryTemplate(checked, kCheckedFrames)) {
        state.SkipWithError("the sweep does not deliver all nine templates on every frame");
        return;
    }
    const allocation_count::TimedLoopAllocations allocations;
    for (auto _ : state) {
        runSweepFrame();
    }
    allocations.publish(state, "allocs_per_frame");
    failOnHostComplaint(state, plugin);
}
BENCHMARK(activeFrame)->Name("frame/active")->Unit(benchmark::kNanosecond);

// The pad rests: after the first frame delivered the nine lines, every frame
// works them out again and finds nothing to deliver.
void steadyFrame(benchmark::State& state) {
    LoadedPlugin plugin;
    const auto runRestingFrame = [&] {
        plugin.holdPad(restingPad());
        plugin.runFrame();
    };
    const LoadedPlugin::Deliveries warmUp = plugin.deliveriesDuring(runRestingFrame);
    const LoadedPlugin::Deliveries afterWarmUp = plugin.deliveriesDuring([&] {
        for (std::size_t i = 0; i < kCheckedFrames; ++i) {
            runRestingFrame();
        }
    });
    if (!deliveredEveryTemplate(warmUp, 1) || !deliveredEveryTemplate(afterWarmUp, 0)) {
        state.SkipWithError("the resting pad does not deliver nine lines once, then none");
        return;
    }
    const allocation_count::TimedLoopAllocations allocations;
    for (auto _ : state) {
        runRestingFrame();
    }
    allocations.publish(state, "allocs_per_frame");
    failOnHostComplaint(state, plugin);
}
BENCHMARK(steadyFrame)->Name("frame/steady")->Unit(benchmark::kNanosecond);

// The host's own share of a frame: one frame callback that does nothing. Its
// allocations are in the two figures above as well.
void hostOnlyFrame(benchmark::State& state) {
    const auto host = host::HostModel::create();
    host->registerDrawable([](CanvasWrapper) {}, host->addPlugin("idle"));
    const allocation_count::TimedLoopAllocations allocations;
    for (auto _ : state) {
        host->runFrame();
    }
    allocations.publish(state, "allocs_per_frame");
}
BENCHMARK(hostOnlyFrame)->Name("frame/host_only")->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
