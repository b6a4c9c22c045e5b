// The pipeline playing a ten-minute tape (72,000 frames) through nine
// everyday templates: the body of bench_tape's pipeline/ten_minute_tape,
// built here both for this machine and for WebAssembly (run under Node), so
// the playground's benchmark can put the two side by side. Prints the
// median of five timed runs (after one untimed) as JSON.
// tape_pipeline_bench --write FILE writes the tape instead, for the page's
// own benchmark to play.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "tape/pipeline_tape_run.h"

int main(int argc, char** argv) {
    const std::string tape = tape_bench::ordinaryPlayTape(10);
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << tape;
        return out.good() ? 0 : 1;
    }
    tape_bench::PipelineRun run = tape_bench::playThroughThePipeline(tape);
    if (!run.read) {
        std::fprintf(stderr, "tape_pipeline_bench: %s\n", run.error.c_str());
        return 1;
    }
    std::array<double, 5> milliseconds{};
    for (double& each : milliseconds) {
        const auto start = std::chrono::steady_clock::now();
        run = tape_bench::playThroughThePipeline(tape);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        each = took.count();
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("{\"ms\": %.2f, \"frames\": %llu, \"deliveries\": %zu, \"tapeBytes\": %zu}\n",
                milliseconds[2], static_cast<unsigned long long>(run.frames), run.deliveries,
                tape.size());
    return 0;
}
