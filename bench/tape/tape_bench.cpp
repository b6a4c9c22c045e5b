// The host program playing a ten-minute tape of ordinary play through nine
// everyday templates, whole process: start, load the plug-in, run the
// 72,000 frames as fast as they go, print every delivery, unload and leave.
// Each iteration is one run of stickweaver-host, timed from the outside.
// Beside it, the template pipeline alone on the same tape and templates.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame_scene.h"
#include "pipeline_tape_run.h"
#include "stickweaver/templates/console_names.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kFramesPerSecond = 120;
constexpr std::size_t kMinutes = 10;
constexpr std::size_t kFrames = kFramesPerSecond * 60 * kMinutes;

// The nine everyday templates of the frame benchmarks, and the game's
// variables they set (the three console commands are text variables here,
// so that the host takes their lines as it takes any).
std::string templatesFile() {
    std::string text;
    for (const std::string_view name : frame_scene::kGameVariables) {
        text += "cvar " + std::string(name) + " 1\n";
    }
    text += "cvar cam_offset none\ncvar throttle_curve none\n";
    for (std::size_t slot = 0; slot < frame_scene::kTemplates.size(); ++slot) {
        text += "aCommand" + std::to_string(slot + 1) + " \"" +
                std::string(frame_scene::kTemplates[slot]) + "\"\n";
    }
    return text;
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tape, written as the host records one, and the templates.
struct Scene {
    fs::path folder;
    std::string tape;
    std::uint64_t tapeBytes = 0;
};

const Scene& scene() {
    static const Scene made = [] {
        Scene scene;
        scene.folder = fs::path(BENCH_RUNS_DIR) / "tape";
        fs::create_directories(scene.folder);
        const std::string bytes = tape_bench::ordinaryPlayTape(kMinutes);
        writeText(scene.folder / "ten_minutes.tape", bytes);
        writeText(scene.folder / "nine.cfg", templatesFile());
        scene.tape = bytes;
        scene.tapeBytes = bytes.size();
        return scene;
    }();
    return made;
}

// What one run of the host gave: its exit code (-1 when it could not start
// or did not exit), and the processor time it used, its own and the system's
// for it, which a machine busy with other work does not inflate.
struct HostRun {
    int exitCode = -1;
    double cpuSeconds = 0.0;
};

double secondsOf(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Runs the host with args in the scene's folder, its output to a file.
HostRun runHost(const std::vector<std::string>& args, const fs::path& output) {
    std::vector<std::string> words{HOST_PROGRAM, "--module-dir", HOST_MODULE_DIR};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string folder = scene().folder.string();
    pid_t child = -1;
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    fs::current_path(before);
    posix_spawn_file_actions_destroy(&actions);
    HostRun run;
    if (started != 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    return run;
}

std::size_t countLinesStartingWith(const std::string& text, const std::string& start) {
    std::size_t count = text.rfind(start, 0) == 0 ? 1U : 0U;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        if (text.compare(at + 1, start.size(), start) == 0) {
            ++count;
        }
    }
    return count;
}

void playTenMinutes(benchmark::State& state, const std::vector<std::string>& extra) {
    std::vector<std::string> args{"--no-config", "--exec", "nine.cfg",        "--load",
                                  "stickweaver", "--tape", "ten_minutes.tape"};
    args.insert(args.end(), extra.begin(), extra.end());
    const fs::path output = scene().folder / "transcript.out";
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const HostRun run = runHost(args, output);
        const auto took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        cpuSeconds += run.cpuSeconds;
        if (run.exitCode != 0) {
            state.SkipWithError(("stickweaver-host exited with " + std::to_string(run.exitCode) +
                                 "; its output is in " + output.string())
                                    .c_str());
            return;
        }
    }
    state.counters["host_cpu_s"] =
        benchmark::Counter(cpuSeconds, benchmark::Counter::kAvgIterations);
    // The run was a whole one: the tape played to its end.
    const std::string transcript = readText(output);
    const std::string ended =
        "the tape ten_minutes.tape in slot 0 ended after " + std::to_string(kFrames) + " frames\n";
    if (transcript.find(ended) == std::string::npos) {
        state.SkipWithError(("the tape did not play to its end; see " + output.string()).c_str());
        return;
    }
    state.counters["frames"] = static_cast<double>(kFrames);
    state.counters["deliveries"] =
        static_cast<double>(countLinesStartingWith(transcript, "[frame "));
    state.counters["output_MiB"] = static_cast<double>(transcript.size()) / (1024.0 * 1024.0);
    state.counters["tape_KiB_per_minute"] =
        static_cast<double>(scene().tapeBytes) / 1024.0 / static_cast<double>(kMinutes);
}

// The golden-transcript run: every delivery printed.
void tapeWithTrace(benchmark::State& state) {
    playTenMinutes(state, {"--trace", "--no-echo"});
}

// The same run printing only what the templates themselves print (echo):
// the share of the trace is the difference.
void tapeWithoutTrace(benchmark::State& state) {
    playTenMinutes(state, {"--no-echo"});
}

// The pipeline alone on the same tape: the tape's text read, then each of
// its frames through the plug-in's pad choice and its frame (the nine lines
// made and their deliveries decided, nothing delivered), as the pipeline's
// transcript of a tape runs it. No process, no host, no controller layer.
void tapeThroughThePipeline(benchmark::State& state) {
    const std::string& bytes = scene().tape;
    tape_bench::PipelineRun run;
    for (auto _ : state) {
        run = tape_bench::playThroughThePipeline(bytes);
        if (!run.read) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(run.deliveries);
    }
    if (run.frames != kFrames) {
        state.SkipWithError("the tape did not play to its end");
        return;
    }
    state.counters["frames"] = static_cast<double>(run.frames);
    // As many as the host's trace prints for the same tape and templates.
    state.counters["deliveries"] = static_cast<double>(run.deliveries);
}

}  // namespace

BENCHMARK(tapeThroughThePipeline)
    ->Name("pipeline/ten_minute_tape")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(tapeWithTrace)
    ->Name("host/ten_minute_tape/trace")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(tapeWithoutTrace)
    ->Name("host/ten_minute_tape/no_trace")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
