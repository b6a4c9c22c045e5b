#pragma once

#include <cstdint>
#include <string>

#include "tape/tape_frame.h"

namespace tape {

// Writes a tape as it is taken, frame by frame, so that after every write
// the bytes so far are a whole tape: a recording cut off at any moment
// loses at most the frame being written. A run of still frames is one line,
// "= N", written again in place as it grows. It only makes bytes; the
// caller puts them in a file (or anywhere else).
class TapeWriter {
public:
    explicit TapeWriter(const TapeHeader& header) : header_(header) {}

    // Bytes to put at offset; the tape then ends right after them.
    struct Write {
        std::uint64_t offset = 0;
        std::string text;
    };

    // The first write: the format line and the header.
    Write start();
    // The write for the next frame.
    Write add(const Frame& frame);

    std::uint64_t frames() const { return frames_; }
    // The length of the tape so far, in bytes.
    std::uint64_t size() const { return end_; }

private:
    TapeHeader header_;
    std::uint64_t end_ = 0;
    std::uint64_t frames_ = 0;
    Frame previous_;
    // The line "= N" of the run of still frames being written, if any.
    std::uint64_t runOffset_ = 0;
    std::uint64_t runLength_ = 0;
};

}  // namespace tape
