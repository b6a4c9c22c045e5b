#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The template pipeline alone on a tape, as the pipeline's transcript of a
// tape runs it: the tape's text read (tape::readTapeText), then each frame
// through the plug-in's pad choice and its frame with the frame benchmarks'
// nine everyday templates (log mode 0, ForceExecute off), every delivery
// decided and none made. bench_tape times it natively; the playground's
// benchmark runs the same body in WebAssembly and natively side by side.
namespace tape_bench {

struct PipelineRun {
    bool read = false;  // false: the tape is damaged (error says where)
    std::string error;
    std::uint64_t frames = 0;
    std::size_t deliveries = 0;
};

PipelineRun playThroughThePipeline(const std::string& tapeText);

// The benchmarks' tape: minutes of ordinary play at 120 frames a second
// (ordinary_play.h, seed 2024), written by the recorder's own writer.
std::string ordinaryPlayTape(std::size_t minutes);

}  // namespace tape_bench
