// The native side of the playground benchmark: the nine-template frames that
// the page runs in WebAssembly, here compiled for this machine. Prints the
// median time of a frame over five runs, in nanoseconds.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "web/nine_template_frame.h"

int main(int argc, char** argv) {
    const long requested = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200000;
    const auto frames = static_cast<std::uint32_t>(std::clamp(requested, 1L, 100000000L));
    web::NineTemplateFrames work;
    // One pass first, as the page runs one before it times: buffers grown, caches warm.
    work.run(1, frames);
    std::size_t decided = 0;
    std::array<double, 5> nanoseconds{};
    for (double& each : nanoseconds) {
        const auto start = std::chrono::steady_clock::now();
        decided += work.run(1, frames);
        const std::chrono::duration<double, std::nano> took =
            std::chrono::steady_clock::now() - start;
        each = took.count() / frames;
    }
    std::sort(nanoseconds.begin(), nanoseconds.end());
    std::printf("{\"nsPerFrame\": %.2f, \"deliveries\": %zu}\n", nanoseconds[2], decided);
    return 0;
}
