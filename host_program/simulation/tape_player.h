#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/console_output.h"
#include "controller/virtual_pad.h"
#include "simulation/tape_source.h"

namespace host_program {

// Plays a tape into a virtual pad in one slot, one frame a call: the pad
// takes each frame's values, and is pulled out for the frames in which no
// controller answered and plugged in again when one does. The plug-in reads
// the pad through the controller layer as it reads any pad.
class TapePlayer {
public:
    // Plays source into slot, with pad (the host's pad in that slot) or a
    // pad of its own; nullptr when no pad can be plugged there, *err saying
    // why. Later failures (the slot taken while the tape had no controller
    // there) are told through output as they come.
    static std::unique_ptr<TapePlayer> start(std::unique_ptr<TapeSource> source, int slot,
                                             std::optional<VirtualPad> pad, ConsoleOutput& output,
                                             std::string* err);

    // Plays the next frame into the pad. False when there was none to play
    // or it could not be played (the reason told).
    bool playFrame();
    // True while the tape has frames left to play.
    bool hasNext() { return !failed_ && source_->hasNext(); }
    // The tape was damaged, or its slot taken by another controller.
    bool failed() const { return failed_ || source_->failed(); }

    int slot() const { return slot_; }
    const TapeSource& source() const { return *source_; }
    // The frame played last.
    const tape::Frame& playedFrame() const { return played_; }
    // The pad, plugged in or not, for the host to keep once the tape is over.
    std::optional<VirtualPad> takePad() { return std::move(pad_); }

    TapePlayer(std::unique_ptr<TapeSource> source, int slot, std::optional<VirtualPad> pad,
               ConsoleOutput& output)
        : source_(std::move(source)), slot_(slot), pad_(std::move(pad)), output_(output) {}

private:
    // Puts the pad in its slot if it is not there; false, *err saying why,
    // when it cannot.
    bool plugIn(std::string* err);

    std::unique_ptr<TapeSource> source_;
    int slot_;
    std::optional<VirtualPad> pad_;
    ConsoleOutput& output_;
    tape::Frame played_;
    bool failed_ = false;
};

}  // namespace host_program
