// What the checker costs a template author: the range of a one-stick-axis
// template over all 65,536 readings of the axis, and a whole check (the text's
// findings and the range) of the same template. Goal for the range: under
// 20 ms on this project's 2-core machine.

#include <benchmark/benchmark.h>

#include "stickweaver/checker/template_check.h"
#include "stickweaver/checker/template_range.h"

namespace {

constexpr const char* kOneAxisTemplate = "cl_camera_fov 90 + (lsud * 20)";

void rangeOfOneStickAxis(benchmark::State& state) {
    sw::checker::TemplateRange range = sw::checker::templateRange(kOneAxisTemplate);
    if (!range.everyReading || range.readings != 65536) {
        state.SkipWithError("the template does not sweep every reading of one axis");
        return;
    }
    for (auto _ : state) {
        range = sw::checker::templateRange(kOneAxisTemplate);
        benchmark::DoNotOptimize(range.readings);
    }
    state.counters["readings"] = static_cast<double>(range.readings);
}
BENCHMARK(rangeOfOneStickAxis)->Name("range/oneStickAxis")->Unit(benchmark::kMillisecond);

void checkOfOneStickAxis(benchmark::State& state) {
    for (auto _ : state) {
        sw::checker::TemplateCheck check = sw::checker::checkTemplate(kOneAxisTemplate, {});
        benchmark::DoNotOptimize(check.findings.size());
    }
}
BENCHMARK(checkOfOneStickAxis)->Name("check/oneStickAxis")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
