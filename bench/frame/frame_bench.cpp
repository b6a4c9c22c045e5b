// Whole host frames with the plug-in loaded in-process: the host's frame
// callback, the activity gate, the controller read and nine templates through
// substitution, evaluation and delivery. Each reports nanoseconds and heap
// allocations per frame.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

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

// Times frame() as one iteration, publishing its allocations, and fails the
// benchmark when the host complained meanwhile.
template <typename Frame>
void timeFrames(benchmark::State& state, const LoadedPlugin& plugin, Frame frame) {
    const allocation_count::TimedLoopAllocations allocations;
    for (auto _ : state) {
        frame();
    }
    allocations.publish(state, "allocs_per_frame");
    failOnHostComplaint(state, plugin);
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
    timeFrames(state, plugin, runSweepFrame);
}
BENCHMARK(activeFrame)->Name("frame/active")->Unit(benchmark::kNanosecond);

// The pad rests: after the first frame delivered the nine lines, every frame
// reads the pad, finds each template and the values of its names unchanged,
// so it neither substitutes nor evaluates, and finds nothing to deliver.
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
    timeFrames(state, plugin, runRestingFrame);
}
BENCHMARK(steadyFrame)->Name("frame/steady")->Unit(benchmark::kNanosecond);

// The game console's share of an active frame: the deliveries that 64 active
// frames made, replayed frame by frame straight into the host model through
// the plug-in's console handle, without the plug-in working anything out. The
// plug-in's own share of an active frame is frame/active minus this.
void consoleShare(benchmark::State& state) {
    LoadedPlugin plugin;
    struct Replayed {
        bool directSet;
        std::string text;  // the variable's name, or the executed line
        float value;
        bool logFlag;
    };
    constexpr std::size_t kRecordedFrames = 64;
    std::vector<std::vector<Replayed>> frames;
    for (std::size_t frame = 0; frame < kRecordedFrames; ++frame) {
        plugin.holdPad(sweepPad(frame));
        std::vector<Replayed> replayed;
        for (const auto& delivery : plugin.recordDeliveries([&] { plugin.runFrame(); })) {
            const bool directSet = delivery.kind == host::HostModel::Delivery::Kind::DirectSet;
            replayed.push_back({directSet, directSet ? delivery.variable : delivery.line,
                                directSet ? std::stof(delivery.value) : 0.0f, delivery.logFlag});
        }
        if (replayed.size() != frame_scene::kTemplates.size()) {
            state.SkipWithError("an active frame did not deliver all nine templates");
            return;
        }
        frames.push_back(std::move(replayed));
    }
    const std::shared_ptr<CVarManagerWrapper> console = plugin.console();
    std::size_t frame = 0;
    timeFrames(state, plugin, [&] {
        for (const Replayed& delivery : frames[frame++ % kRecordedFrames]) {
            if (delivery.directSet) {
                console->getCvar(delivery.text).setValue(delivery.value);
            } else {
                console->executeCommand(delivery.text, delivery.logFlag);
            }
        }
    });
}
BENCHMARK(consoleShare)->Name("frame/console_share_of_active")->Unit(benchmark::kNanosecond);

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
