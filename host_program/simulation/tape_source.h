#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/console_output.h"
#include "console/line_reader.h"
#include "tape/tape_reader.h"

namespace host_program {

// A tape being played, frame by frame, read through the host's bounded line
// reader. A regular file is read through once before the first frame, so
// damage anywhere in it is reported before anything plays and its length is
// known; its runs of frames are kept from that reading and played from
// memory, unless there are too many, when the file is read again as it
// plays. A pipe or a device is read as it plays. Every damage is
// reported through the output as "FILE:LINE: what", and the tape then ends.
class TapeSource {
public:
    // 24 MiB of runs: an hour of play that never rests at 120 frames a
    // second is 432,000.
    static constexpr std::size_t kMostRunsHeld = std::size_t{1} << 20;

    // Opens file and reads its header; nullptr when it cannot be played:
    // *err says why, or is empty when the fault was at a line of the tape,
    // which was told as "FILE:LINE: what" (see failure.h).
    // At most mostRunsHeld runs are kept in memory.
    static std::unique_ptr<TapeSource> open(const std::string& file, ConsoleOutput& output,
                                            std::string* err,
                                            std::size_t mostRunsHeld = kMostRunsHeld);

    // The file as messages name it.
    const std::string& name() const { return name_; }
    const tape::TapeHeader& header() const { return reader_.header(); }
    // The number of frames, when it was known before playing.
    std::optional<std::uint64_t> length() const { return length_; }
    // Frames taken so far.
    std::uint64_t position() const { return position_; }

    // True when another frame follows. False at the end of the tape, and
    // when it turned out to be damaged or could not be read on (failed()
    // then, reported).
    bool hasNext();
    // The next frame; hasNext() must have said there is one.
    tape::Frame next();
    bool failed() const { return failed_; }

    TapeSource(std::string name, ConsoleOutput& output, std::unique_ptr<LineReader> lines)
        : name_(std::move(name)), output_(output), lines_(std::move(lines)) {}

private:
    // Reads lines up to the next run of frames; false at the end or on damage.
    bool readRun();
    // Ends the tape, reporting why as an error at line.
    void stop(std::size_t line, const std::string& what);
    // Keeps a run read through; false, keeping none, once there are more
    // than mostRunsHeld.
    bool hold(const tape::TapeRun& run, std::size_t mostRunsHeld);
    // After a whole read-through: plays the runs it kept, from the start.
    void playFromMemory();

    std::string name_;
    ConsoleOutput& output_;
    std::unique_ptr<LineReader> lines_;
    tape::TapeReader reader_;
    std::size_t lineNumber_ = 0;
    tape::TapeRun run_;
    std::uint64_t position_ = 0;
    std::optional<std::uint64_t> length_;
    bool ended_ = false;
    bool failed_ = false;
    // Set while a regular file is read through before it plays.
    bool readingThrough_ = false;
    std::vector<tape::TapeRun> heldRuns_;
    std::size_t nextHeldRun_ = 0;
    bool playsFromMemory_ = false;
};

}  // namespace host_program
