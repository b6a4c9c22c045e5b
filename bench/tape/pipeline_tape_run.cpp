/*
 * Reads a tape's text into runs of equal frames and plays them one frame at a time through a
 * single PipelinePlay, counting what it delivers. The tape itself is built in memory from
 * generated play.
 */
#include "pipeline_tape_run.h"

#include "frame/frame_scene.h"
#include "ordinary_play.h"
#include "tape/pipeline_play.h"
#include "tape/tape_text.h"
#include "tape/tape_writer.h"

namespace tape_bench {
namespace {

struct NineTemplates {
    sw::TextView templateText(std::size_t slot) const { return frame_scene::kTemplates[slot]; }
    int logMode() const { return 0; }
    bool forceExecute() const { return false; }
};

// Only counts, so the measured time holds no work of carrying deliveries out.
struct CountedDeliveries {
    std::size_t count = 0;
    void deliver(const sw::SlotDelivery&) { ++count; }
};

}  // namespace

PipelineRun playThroughThePipeline(const std::string& tapeText) {
    PipelineRun result;
    tape::TapeText read;
    tape::TapeDamage damage;
    if (!tape::readTapeText(tapeText, read, damage)) {
        result.error =
            "the tape is damaged at line " + std::to_string(damage.line) + ": " + damage.what;
        return result;
    }
    tape::PipelinePlay play(read.header.slot);
    NineTemplates settings;
    CountedDeliveries counted;
    for (const tape::TapeRun& run : read.runs) {
        // A run with count 3 is played three times, so the work follows the tape's frames, not its
        // runs.
        for (std::uint64_t i = 0; i < run.count; ++i) {
            play.play(run.frame, read.header.slot, settings, counted);
        }
    }
    result.read = true;
    result.frames = read.frames;
    result.deliveries = counted.count;
    return result;
}

std::string ordinaryPlayTape(std::size_t minutes) {
    constexpr std::size_t kFramesPerSecond = 120;
    tape::TapeWriter writer(tape::TapeHeader{0, 120'000});
    std::string bytes;
    const auto put = [&bytes](const tape::TapeWriter::Write& write) {
        // A write may replace the tail: with 100 bytes held and offset 90, the last 10 are dropped
        // before its text is appended.
        bytes.resize(static_cast<std::size_t>(write.offset));
        bytes += write.text;
    };
    put(writer.start());
    for (const tape::Frame& frame : ordinaryPlay(kFramesPerSecond * 60 * minutes, 2024)) {
        put(writer.add(frame));
    }
    return bytes;
}

}  // namespace tape_bench
