// Arbitrary bytes as a tape. Whatever they hold, reading them ends: refused
// at a line the text has (or the one after its last, for what is missing),
// or taken as a tape whose frames, written again by the writer and read
// back, are the same frames. A recording the writer makes is the only
// thing the host ever writes, so it must read back as it was taken.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/fuzz_check.h"
#include "tape/tape_text.h"
#include "tape/tape_writer.h"

namespace {

using fuzz_check::require;

// Small limits, so that a few bytes can reach them.
constexpr tape::TapeReader::Limits kLimits{5'000, 200};

std::size_t lineCount(std::string_view text) {
    std::size_t lines = 0;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines + (text.empty() || text.back() == '\n' ? 0 : 1);
}

std::string framesText(const tape::TapeText& tape) {
    std::string text;
    for (const tape::TapeRun& run : tape.runs) {
        for (std::uint64_t i = 0; i < run.count; ++i) {
            text += tape::frameText(run.frame) + "\n";
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tape::TapeText read;
    tape::TapeDamage damage;
    if (!tape::readTapeText(bytes, read, damage, kLimits)) {
        require(!damage.what.empty(), "a refusal says why");
        require(damage.line >= 1 && damage.line <= lineCount(bytes) + 1,
                "a refusal names a line of the text, or the one after its last");
        return 0;
    }
    std::uint64_t frames = 0;
    for (const tape::TapeRun& run : read.runs) {
        require(run.count >= 1, "a run holds a frame");
        frames += run.count;
    }
    require(frames == read.frames && frames <= kLimits.maxFrames, "the frames add up");
    require(read.header.slot >= 0 && read.header.slot < tape::kSlots, "the slot is a slot");

    tape::TapeWriter writer(read.header);
    std::string written;
    const auto put = [&written](const tape::TapeWriter::Write& write) {
        require(write.offset <= written.size(), "a write lands within the tape");
        written.resize(write.offset);
        written += write.text;
    };
    put(writer.start());
    for (const tape::TapeRun& run : read.runs) {
        for (std::uint64_t i = 0; i < run.count; ++i) {
            put(writer.add(run.frame));
        }
    }
    tape::TapeText again;
    require(tape::readTapeText(written, again, damage, kLimits), "what the writer wrote reads");
    require(again.header.slot == read.header.slot &&
                again.header.rateThousandths == read.header.rateThousandths,
            "the header reads back");
    fuzz_check::requireEqual(framesText(again), framesText(read), "the frames read back");
    return 0;
}
