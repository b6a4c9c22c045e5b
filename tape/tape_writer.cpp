/*
 * Turns frames into text writes, each with its offset. start() comes first, since it sets end_,
 * where add() appends. A frame equal to the last one rewrites the run's line instead.
 */
#include "tape/tape_writer.h"

namespace tape {

TapeWriter::Write TapeWriter::start() {
    Write write;
    write.text = std::string(kTapeMagic) + " " + std::to_string(kTapeVersion) +
                 "\n"
                 "# One line a frame, in XInput's units: LT RT LX LY RX RY (triggers 0 to 255,\n"
                 "# sticks -32768 to 32767, Y up); '-' when no controller answered; '= N' for N\n"
                 "# more frames like the one before.\n"
                 "slot " +
                 std::to_string(header_.slot) + "\nrate " + rateText(header_.rateThousandths) +
                 "\n";
    end_ = write.text.size();
    return write;
}

TapeWriter::Write TapeWriter::add(const Frame& frame) {
    Write write;
    // Without the count check, a first frame equal to the default previous_ would become a run
    // with no frame before it.
    if (frames_ > 0 && sameFrame(frame, previous_)) {
        if (runLength_ == 0) {
            runOffset_ = end_;
        }
        ++runLength_;
        // N only grows, so "= 10" fully covers "= 9" at the same offset.
        write.offset = runOffset_;
        write.text = "= " + std::to_string(runLength_) + "\n";
    } else {
        runLength_ = 0;
        previous_ = frame;
        write.offset = end_;
        write.text = frameText(frame) + "\n";
    }
    ++frames_;
    end_ = write.offset + write.text.size();
    return write;
}

}  // namespace tape
