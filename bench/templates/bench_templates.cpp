// Cost of the text pipeline alone per frame, without host or delivery: nine
// templates through substitution and command-line evaluation, with the
// controller moving between frames; and each of the two stages on its own.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "allocation_count.h"
#include "stickweaver/templates/command_line.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/variable_substitution.h"

namespace {

const std::array<std::string, 9> kTemplates = {
    "boost_power lt*2",
    "steer lslr",
    "sv_soccar_gamespeed 1 + rt * 0.5",
    "cl_camera_fov 90 + (lsud * 20)",
    "throttle bt",
    "sens ltx",
    "cl_camera_distance 250 + 50 * rsud^2",
    "ball_scale (1 + rt - lt) * 1.5",
    "camera_swivel_speed 2(rslr + 1)/2",
};

// A few controller states to cycle through, so no frame repeats the last.
void moveController(std::size_t frame) {
    const float phase = static_cast<float>(frame % 64) / 63.0f;
    sw::ControllerReadings& v = sw::ControllerValues;
    v.lt = phase;
    v.rt = 1.0f - phase;
    v.bt = v.rt - v.lt;
    v.lsud = phase * 2.0f - 1.0f;
    v.rsud = 1.0f - phase * 2.0f;
    v.lslr = (phase - 0.5f) * 0.8f;
    v.rslr = (0.5f - phase) * 0.6f;
}

void BM_FrameOfNineTemplates(benchmark::State& state) {
    std::size_t frame = 0;
    const allocation_count::TimedLoopAllocations allocations;
    for (auto _ : state) {
        moveController(frame++);
        for (const std::string& templateText : kTemplates) {
            const std::string substituted = sw::substituteVariables(templateText);
            benchmark::DoNotOptimize(sw::evaluateCommandLine(substituted));
        }
    }
    allocations.publish(state, "allocs_per_frame");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 9);
}
BENCHMARK(BM_FrameOfNineTemplates);

// The same frame as the plug-in runs it: each slot keeps its buffers from the
// frame before, so its template is already learnt and nothing is allocated.
void BM_FrameOfNineTemplatesKeptBuffers(benchmark::State& state) {
    std::array<sw::SubstitutionBuffers, 9> substitution;
    std::array<sw::CommandLineBuffers, 9> evaluation;
    std::array<std::string, 9> lines;
    std::size_t frame = 0;
    const auto runFrame = [&] {
        moveController(frame++);
        // One reading a frame, put in substitution order once, as the frame does.
        const sw::SubstitutionValues values = sw::substitutionValues(sw::ControllerValues);
        for (std::size_t slot = 0; slot < kTemplates.size(); ++slot) {
            const std::string& substituted =
                sw::substituteVariables(kTemplates[slot], values, substitution[slot]);
            sw::evaluateCommandLine(substituted, lines[slot], evaluation[slot]);
            benchmark::DoNotOptimize(lines[slot].data());
        }
    };
    runFrame();
    const allocation_count::TimedLoopAllocations allocations;
    for (auto _ : state) {
        runFrame();
    }
    allocations.publish(state, "allocs_per_frame");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 9);
}
BENCHMARK(BM_FrameOfNineTemplatesKeptBuffers);

void BM_SubstituteOnly(benchmark::State& state) {
    std::size_t frame = 0;
    const allocation_count::TimedLoopAllocations allocations;
    for (auto _ : state) {
        moveController(frame++);
        for (const std::string& templateText : kTemplates) {
            benchmark::DoNotOptimize(sw::substituteVariables(templateText));
        }
    }
    allocations.publish(state, "allocs_per_frame");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 9);
}
BENCHMARK(BM_SubstituteOnly);

void BM_EvaluateOnly(benchmark::State& state) {
    std::array<std::string, 9> substituted;
    moveController(17);
    for (std::size_t i = 0; i < kTemplates.size(); ++i) {
        substituted[i] = sw::substituteVariables(kTemplates[i]);
    }
    const allocation_count::TimedLoopAllocations allocations;
    for (auto _ : state) {
        for (const std::string& line : substituted) {
            benchmark::DoNotOptimize(sw::evaluateCommandLine(line));
        }
    }
    allocations.publish(state, "allocs_per_frame");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 9);
}
BENCHMARK(BM_EvaluateOnly);

}  // namespace

BENCHMARK_MAIN();
