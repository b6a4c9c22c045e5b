/*
 * Each playFrame() takes one frame from the source and turns it into the state of the pad: a frame
 * without a controller unplugs it, a reading plugs it in if needed and then sets triggers and
 * sticks. When the slot cannot be had, failed_ is set and never cleared, so hasNext() stays false
 * from then on.
 */
#include "simulation/tape_player.h"

#include "console/failure.h"

namespace host_program {

std::unique_ptr<TapePlayer> TapePlayer::start(std::unique_ptr<TapeSource> source, int slot,
                                              std::optional<VirtualPad> pad, ConsoleOutput& output,
                                              std::string* err) {
    auto player = std::make_unique<TapePlayer>(std::move(source), slot, std::move(pad), output);
    if (!player->plugIn(err)) {
        return nullptr;
    }
    return player;
}

bool TapePlayer::plugIn(std::string* err) {
    if (pad_ && pad_->slot() == slot_) {
        return true;
    }
    // plug() can hand back a pad that sits in another slot, so the slot is compared again before
    // the pad counts as ready.
    pad_ = VirtualPad::plug(slot_);
    if (pad_ && pad_->slot() == slot_) {
        return true;
    }
    failed_ = true;
    // Worked out before the reset below, after which both causes would look alike.
    const std::string why = pad_ ? "another controller holds it"
                                 : "no virtual pad can be plugged in (every slot is taken, or SDL "
                                   "refused one)";
    pad_.reset();
    return fail(err, "the tape " + source_->name() + " cannot play into slot " +
                         std::to_string(slot_) + ": " + why);
}

bool TapePlayer::playFrame() {
    if (!hasNext()) {
        return false;
    }
    const tape::Frame frame = source_->next();
    // next() has already counted this frame, so position 1 is the first one and always reaches the
    // pad.
    const bool still = source_->position() > 1 && tape::sameFrame(frame, played_);
    played_ = frame;
    if (!frame) {
        if (pad_) {
            pad_->unplug();
        }
        return true;
    }
    if (std::string err; !plugIn(&err)) {
        output_.error(err + ", at its frame " + std::to_string(source_->position()));
        return false;
    }
    // A pad that is told its values makes the controller layer bring
    // itself up to date at the next read, which costs more than the rest of
    // a frame; a still frame changes nothing.
    if (!still) {
        pad_->setTriggers(frame->leftTrigger, frame->rightTrigger);
        pad_->setSticks(frame->leftX, frame->leftY, frame->rightX, frame->rightY);
    }
    return true;
}

}  // namespace host_program
