#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A tape: what the controller layer served the plug-in from one slot, frame
// by frame, in XInput's units (triggers 0 to 255, sticks -32768 to 32767, Y
// up). Text a person can read and diff:
//
//   stickweaver tape 1          the format and its version, always line 1
//   slot 0                      the slot it was taken from, 0 to 3
//   rate 120                    frames a second it was taken at (1 to 1000)
//   255 0 -1200 5400 0 0        a frame: LT RT LX LY RX RY
//   = 119                       119 more frames like the one before
//   -                           a frame in which no controller answered
//
// '#' starts a comment that runs to the end of its line; blank lines and
// runs of blanks or tabs are fine; every line, the last too, ends in a line
// end. Nothing here reads files or knows the host: callers hand in lines.
namespace tape {

inline constexpr int kTapeVersion = 1;
inline constexpr const char* kTapeMagic = "stickweaver tape";

// The most frames a tape may hold, as many as one "frames" command runs: an
// endless source of frames ends here with an error instead of never.
inline constexpr std::uint64_t kMaxFrames = 100'000'000;
// The most lines without a frame (comments, blanks, the header) a tape may
// hold, so an endless source of comments ends too.
inline constexpr std::uint64_t kMaxLinesWithoutFrame = 1'000'000;

// A pad's reading in XInput's units: triggers 0 to 255, stick axes -32768 to
// 32767 with Y positive up and X positive right. Buttons play no part.
struct PadReading {
    std::uint8_t leftTrigger = 0;
    std::uint8_t rightTrigger = 0;
    std::int16_t leftX = 0;
    std::int16_t leftY = 0;
    std::int16_t rightX = 0;
    std::int16_t rightY = 0;
};

// One frame: the pad's reading, or nothing when no controller answered.
using Frame = std::optional<PadReading>;

bool sameFrame(const Frame& a, const Frame& b);

struct TapeHeader {
    int slot = 0;
    // Frames a second, in thousandths, so the text round-trips exactly: 120
    // is 120000, 59.94 is 59940.
    std::uint32_t rateThousandths = 120'000;
};

inline constexpr int kSlots = 4;
inline constexpr std::uint32_t kMinRateThousandths = 1'000;
inline constexpr std::uint32_t kMaxRateThousandths = 1'000'000;

// A rate in thousandths as the tape writes it: "120", "59.94".
std::string rateText(std::uint32_t rateThousandths);
// frames a second (1 to 1000) to the nearest thousandth.
std::uint32_t rateThousandthsOf(double framesPerSecond);

// A frame as one line of a tape, without the line end: "255 0 -1200 5400 0 0" or "-".
std::string frameText(const Frame& frame);

}  // namespace tape
