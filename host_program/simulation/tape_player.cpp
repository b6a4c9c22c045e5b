#include "simulation/tape_player.h"

namespace host_program {

std::unique_ptr<TapePlayer> TapePlayer::start(std::unique_ptr<TapeSource> source, int slot,
                                              std::optional<VirtualPad> pad,
                                              ConsoleOutput& output) {
    auto player = std::make_unique<TapePlayer>(std::move(source), slot, std::move(pad), output);
    if (!player->plugIn()) {
        return nullptr;
    }
    return player;
}

bool TapePlayer::plugIn() {
    if (pad_ && pad_->slot() == slot_) {
        return true;
    }
    pad_ = VirtualPad::plug(slot_);
    if (pad_ && pad_->slot() == slot_) {
        return true;
    }
    pad_.reset();
    failed_ = true;
    output_.error("the tape " + source_->name() + " cannot play into slot " +
                  std::to_string(slot_) + ": another controller holds it");
    return false;
}

bool TapePlayer::playFrame() {
    if (!hasNext()) {
        return false;
    }
    const tape::Frame frame = source_->next();
    const bool still = source_->position() > 1 && tape::sameFrame(frame, played_);
    played_ = frame;
    if (!frame) {
        if (pad_) {
            pad_->unplug();
        }
        return true;
    }
    if (!plugIn()) {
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
