#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tape/tape_frame.h"

namespace tape {

// count frames in a row, each the same.
struct TapeRun {
    Frame frame;
    std::uint64_t count = 0;
};

// What one line of a tape holds.
struct TapeLine {
    enum class Kind {
        Nothing,  // the first line, the header, a comment or a blank line
        Frames,   // run holds the line's frames
        Damaged,  // error says what is wrong with the line
    };
    Kind kind = Kind::Nothing;
    TapeRun run;
    std::string error;
};

// Reads a tape one line at a time, as the caller takes lines from wherever
// it reads (a bounded line reader, a text in memory), and holds nothing but
// the frame before, so a tape of any length costs the same memory. Errors
// are texts for the caller to put "FILE:LINE: " before; after one, the tape
// is damaged and every later line reports that same error.
class TapeReader {
public:
    struct Limits {
        std::uint64_t maxFrames = kMaxFrames;
        std::uint64_t maxLinesWithoutFrame = kMaxLinesWithoutFrame;
    };

    TapeReader() = default;
    explicit TapeReader(Limits limits) : limits_(limits) {}

    // The next line, without its line end ("\n" or "\r\n"); ended is false
    // for a last line that has none, which marks a tape cut short.
    TapeLine read(std::string_view text, bool ended);
    // At the end of the input: "" when the tape is whole, else what is
    // missing (for "FILE:LINE: " with the line after the last).
    std::string finish();

    // True once the first frame has been read: slot and rate come before it.
    bool headerRead() const { return framesStarted_; }
    const TapeHeader& header() const { return header_; }
    // Frames read so far.
    std::uint64_t frames() const { return frames_; }

private:
    TapeLine damaged(std::string error);
    // content is text without its comment.
    TapeLine readFirstLine(std::string_view content, std::string_view text);
    TapeLine readHeaderLine(std::string_view word, std::string_view rest);
    TapeLine readFrameLine(std::string_view word, std::string_view rest);
    TapeLine takeFrames(const Frame& frame, std::uint64_t count);
    std::string headerMissing() const;

    Limits limits_;
    TapeHeader header_;
    std::uint64_t lines_ = 0;
    std::uint64_t linesWithoutFrame_ = 0;
    std::uint64_t frames_ = 0;
    bool slotGiven_ = false;
    bool rateGiven_ = false;
    bool framesStarted_ = false;
    Frame previous_;
    std::string damage_;
};

}  // namespace tape
