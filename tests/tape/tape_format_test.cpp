// The tape format on its own: what the writer makes, what the reader takes,
// and what it refuses, with no host around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tape/tape_reader.h"
#include "tape/tape_text.h"
#include "tape/tape_writer.h"

namespace {

using tape::Frame;
using tape::PadReading;

// Puts a write where the writer says, as a file would take it.
void putWrite(std::string& bytes, const tape::TapeWriter::Write& write) {
    // Cuts off everything from the write's offset before appending, so a write that starts before
    // the end replaces the tail. That is how a growing run stays one line: '= 1' is overwritten by
    // '= 2', and so on. An offset past the end would be padded with NUL bytes and show up as
    // damage.
    bytes.resize(write.offset);
    bytes += write.text;
}

// Spreads each run out into single frames, so that index i here is the i-th frame handed to the
// writer.
std::vector<Frame> framesOf(const tape::TapeText& text) {
    std::vector<Frame> frames;
    for (const tape::TapeRun& run : text.runs) {
        frames.insert(frames.end(), run.count, run.frame);
    }
    return frames;
}

// Frames are compared through their text, so a failed check prints both sides the way a tape shows
// them.
std::string shown(const Frame& frame) {
    return tape::frameText(frame);
}

// Play as a pad gives it: long holds, small moves, the ends of every range,
// and a controller now and then pulled out.
std::vector<Frame> playedFrames(std::uint32_t seed, std::size_t count) {
    // A seed gives the same play on each run with one standard library. The engine's sequence is
    // fixed by the standard but the distribution's is not, so another library may play differently
    // for the same seed.
    std::mt19937 random(seed);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Half of the draws land on an end of the range: 0 gives -32768, 1 gives 32767, and only 2 and
    // 3 draw from the whole range.
    const auto axis = [&] {
        switch (pick(0, 3)) {
            case 0:
                return std::int16_t{-32768};
            case 1:
                return std::int16_t{32767};
            default:
                return static_cast<std::int16_t>(pick(-32768, 32767));
        }
    };
    std::vector<Frame> frames;
    Frame current = PadReading{};
    while (frames.size() < count) {
        // Of the ten kinds, 0 pulls the controller out, 1 to 3 draw a fresh pad, 4 to 6 nudge one
        // value, and 7 to 9 keep the frame as it is, which lengthens the run. After a pulled
        // controller any kind but 0 draws a fresh pad, so the nudging branch has a pad to work on.
        const int kind = pick(0, 9);
        if (kind == 0) {
            current = std::nullopt;
        } else if (kind < 4 || !current) {
            // Braces evaluate their values from left to right, so the random draws reach the same
            // fields with any compiler; function arguments would not promise that. The right
            // trigger is all or nothing, 0 or 255.
            current = PadReading{static_cast<std::uint8_t>(pick(0, 255)),
                                 static_cast<std::uint8_t>(pick(0, 1) * 255),
                                 axis(),
                                 axis(),
                                 axis(),
                                 axis()};
        } else if (kind < 7) {
            // One value nudged: a frame that differs from the one before in
            // that value alone.
            const auto nudged = [&](int value, int low, int high) {
                // The sum is made in int, so 32767 + 3 is 32770 and clamps back to 32767 without
                // wrapping. A step of 0, or one that the clamp cancels, leaves the frame equal to
                // the one before, and it then joins that run.
                return std::clamp(value + pick(-3, 3), low, high);
            };
            PadReading& pad = *current;
            switch (pick(0, 5)) {
                case 0:
                    pad.leftTrigger = static_cast<std::uint8_t>(nudged(pad.leftTrigger, 0, 255));
                    break;
                case 1:
                    pad.rightTrigger = static_cast<std::uint8_t>(nudged(pad.rightTrigger, 0, 255));
                    break;
                case 2:
                    pad.leftX = static_cast<std::int16_t>(nudged(pad.leftX, -32768, 32767));
                    break;
                case 3:
                    pad.leftY = static_cast<std::int16_t>(nudged(pad.leftY, -32768, 32767));
                    break;
                case 4:
                    pad.rightX = static_cast<std::int16_t>(nudged(pad.rightX, -32768, 32767));
                    break;
                default:
                    pad.rightY = static_cast<std::int16_t>(nudged(pad.rightY, -32768, 32767));
                    break;
            }
        }
        // One time in four the frame is held for 1 to 40 frames, otherwise it is pushed once.
        const int hold = pick(1, 4) == 1 ? pick(1, 40) : 1;
        // The second condition cuts the last hold short, so exactly count frames come back.
        for (int i = 0; i < hold && frames.size() < count; ++i) {
            frames.push_back(current);
        }
    }
    return frames;
}

// Whatever moment a recording is cut off at, the bytes written so far are a
// whole tape holding every frame taken until then: a crash loses at most the
// frame being written.
TEST(TapeWriter, AfterEveryWriteTheBytesAreAWholeTapeOfTheFramesSoFar) {
    // Everything is read back and compared after each frame, so the work grows with the square of
    // the length: 400 frames mean 400 * 401 / 2 = 80,200 comparisons a seed. Think of that before
    // raising the count.
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        const std::vector<Frame> frames = playedFrames(seed, 400);
        tape::TapeWriter writer(tape::TapeHeader{2, 59'940});
        std::string bytes;
        putWrite(bytes, writer.start());
        for (std::size_t taken = 0; taken < frames.size(); ++taken) {
            putWrite(bytes, writer.add(frames[taken]));
            // Checked after each write, since a write that replaces a line changes the size by
            // less than the length of its text.
            ASSERT_EQ(writer.size(), bytes.size());
            // Both are new for each pass, so nothing from an earlier reading can make the checks
            // below succeed.
            tape::TapeText read;
            tape::TapeDamage damage;
            ASSERT_TRUE(tape::readTapeText(bytes, read, damage))
                << "seed " << seed << ", after frame " << taken + 1 << ": line " << damage.line
                << ": " << damage.what << "\n"
                << bytes;
            const std::vector<Frame> back = framesOf(read);
            ASSERT_EQ(back.size(), taken + 1) << "seed " << seed;
            for (std::size_t i = 0; i <= taken; ++i) {
                ASSERT_EQ(shown(back[i]), shown(frames[i]))
                    << "seed " << seed << ", frame " << i + 1 << " after " << taken + 1;
            }
            ASSERT_EQ(read.header.slot, 2);
            ASSERT_EQ(read.header.rateThousandths, 59'940u);
        }
    }
}

// The format a person reads and diffs, pinned down: the header, one line a
// changed frame, one line for a run of still frames, '-' for none.
TEST(TapeWriter, WritesOneLineAChangeAndOneLineARunOfStillFrames) {
    tape::TapeWriter writer(tape::TapeHeader{0, 120'000});
    std::string bytes;
    putWrite(bytes, writer.start());
    const Frame rest = PadReading{};
    const Frame push = PadReading{255, 0, -32768, 32767, -1, 1};
    // The first of the 7200 still frames is written in full and the rest are counted, which gives
    // '= 7199' and not '= 7200'.
    for (int i = 0; i < 7200; ++i) {
        putWrite(bytes, writer.add(rest));
    }
    putWrite(bytes, writer.add(push));
    // Frames without a controller form runs like any others: the first is '-', the second becomes
    // '= 1'.
    putWrite(bytes, writer.add(std::nullopt));
    putWrite(bytes, writer.add(std::nullopt));
    // Equal to the push before the gap, yet written in full, because a frame is compared only with
    // the one right before it.
    putWrite(bytes, writer.add(push));
    EXPECT_EQ(bytes,
              "stickweaver tape 1\n"
              "# One line a frame, in XInput's units: LT RT LX LY RX RY (triggers 0 to 255,\n"
              "# sticks -32768 to 32767, Y up); '-' when no controller answered; '= N' for N\n"
              "# more frames like the one before.\n"
              "slot 0\n"
              "rate 120\n"
              "0 0 0 0 0 0\n"
              "= 7199\n"
              "255 0 -32768 32767 -1 1\n"
              "-\n"
              "= 1\n"
              "255 0 -32768 32767 -1 1\n");
    // Counts frames, not lines: 7200 + 1 + 2 + 1 = 7204, held in six lines after the header.
    EXPECT_EQ(writer.frames(), 7204u);
}

// One tape with the liberties a person editing by hand may take: rate before slot, leading blanks,
// tabs or several blanks between values, and comments after a value or on a line of their own.
TEST(TapeReader, TakesCommentsBlanksTabsAndWindowsLineEnds) {
    const std::string text =
        "stickweaver tape 1   # made by hand\r\n"
        "\r\n"
        "rate 59.94\r\n"
        "  slot\t3\r\n"
        "# the push\r\n"
        "255\t0 -32768   32767 -1 1   # full\r\n"
        "=  2\r\n"
        "-\r\n";
    tape::TapeText read;
    tape::TapeDamage damage;
    ASSERT_TRUE(tape::readTapeText(text, read, damage)) << damage.line << ": " << damage.what;
    EXPECT_EQ(read.header.slot, 3);
    EXPECT_EQ(read.header.rateThousandths, 59'940u);
    const std::vector<Frame> frames = framesOf(read);
    // One written frame, two more from '=  2' and the '-' make four.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(shown(frames[0]), "255 0 -32768 32767 -1 1");
    EXPECT_EQ(shown(frames[2]), "255 0 -32768 32767 -1 1");
    EXPECT_EQ(shown(frames[3]), "-");
}

TEST(TapeReader, AHeaderWithoutFramesIsAnEmptyTape) {
    tape::TapeText read;
    tape::TapeDamage damage;
    // The header must still be complete: the case 'no slot and no frames' below is refused.
    ASSERT_TRUE(tape::readTapeText("stickweaver tape 1\nslot 1\nrate 120\n", read, damage))
        << damage.what;
    EXPECT_EQ(read.frames, 0u);
    EXPECT_EQ(read.header.slot, 1);
}

// A tape that must be refused. Lines count from 1, and says is only a part of the expected
// message, so the words around it may change without touching the table.
struct DamagedTape {
    const char* name;
    std::string text;
    std::size_t line;
    const char* says;
};

const std::string kHeader = "stickweaver tape 1\nslot 0\nrate 120\n";

// Each damage is refused at its line, with words that say what is wrong.
TEST(TapeReader, RefusesEveryDamageAtItsLine) {
    const std::vector<DamagedTape> cases = {
        {"empty", "", 1, "the file is empty, not a tape"},
        {"wrong version", "stickweaver tape 2\nslot 0\nrate 120\n0 0 0 0 0 0\n", 1,
         "the tape is version 2; this program reads version 1"},
        {"version not a number", "stickweaver tape one\n", 1, "names the version"},
        {"binary junk",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\n\x03\0>\0",
                     15),
         1, "not a tape: a tape's first line is 'stickweaver tape 1'"},
        {"junk among the frames", kHeader + "0 0 0 0 0 0\n\x01\x02\x03\n", 5, "not a tape line"},
        {"NUL inside a value", kHeader + std::string("0 0 1\0002 0 0 0\n", 14), 4,
         "LX must be a whole number from -32768 to 32767"},
        {"last line cut short", kHeader + "0 0 0 0 0 0\n255 0 -120", 5,
         "the tape ends inside a line, so it was cut short"},
        {"a whole line cut short", kHeader + "255 0 -1200 5400\n", 4, "this line has 4 values"},
        {"a value too many", kHeader + "1 2 3 4 5 6 7\n", 4, "more than six values"},
        {"trigger over 255", kHeader + "256 0 0 0 0 0\n", 4,
         "LT must be a whole number from 0 to 255, not '256'"},
        {"trigger under 0", kHeader + "0 -1 0 0 0 0\n", 4,
         "RT must be a whole number from 0 to 255"},
        {"stick over the top", kHeader + "0 0 0 0 0 32768\n", 4,
         "RY must be a whole number from -32768 to 32767, not '32768'"},
        {"stick under the bottom", kHeader + "0 0 0 -32769 0 0\n", 4, "LY must be"},
        {"a value beyond any number", kHeader + "0 0 99999999999999999999999 0 0 0\n", 4,
         "LX must be"},
        {"a fraction", kHeader + "0.5 0 0 0 0 0\n", 4, "LT must be"},
        {"repeat of nothing", kHeader + "= 3\n", 4, "there is none yet"},
        {"repeat of none", kHeader + "0 0 0 0 0 0\n= 0\n", 5, "the count of '= N' must be"},
        {"repeat without a count", kHeader + "0 0 0 0 0 0\n=\n", 5, "the count of '= N' must be"},
        {"no controller with more", kHeader + "- 0\n", 4, "'-' (no controller) stands alone"},
        {"no slot", "stickweaver tape 1\nrate 120\n0 0 0 0 0 0\n", 3, "names no slot"},
        {"no rate", "stickweaver tape 1\nslot 0\n0 0 0 0 0 0\n", 3, "names no rate"},
        {"no slot and no frames", "stickweaver tape 1\nrate 120\n", 3, "names no slot"},
        {"slot 4", "stickweaver tape 1\nslot 4\n", 2,
         "the slot must be a whole number from 0 to 3"},
        {"slot twice", "stickweaver tape 1\nslot 0\nslot 1\n", 3, "gives 'slot' twice"},
        {"slot after the frames", kHeader + "0 0 0 0 0 0\nslot 1\n", 5,
         "'slot' belongs to the header"},
        {"rate 0", "stickweaver tape 1\nrate 0\n", 2, "the rate must be frames a second"},
        {"rate too fine", "stickweaver tape 1\nrate 59.9401\n", 2, "at most three decimals"},
        {"rate too high", "stickweaver tape 1\nrate 1000.001\n", 2, "from 1 to 1000"},
        {"unknown header line", "stickweaver tape 1\nspeed 120\n", 2, "not 'speed'"},
    };
    for (const DamagedTape& damaged : cases) {
        tape::TapeText read;
        tape::TapeDamage damage;
        // EXPECT and not ASSERT, so one wrong case does not hide the ones after it.
        EXPECT_FALSE(tape::readTapeText(damaged.text, read, damage)) << damaged.name;
        EXPECT_EQ(damage.line, damaged.line) << damaged.name << ": " << damage.what;
        EXPECT_NE(damage.what.find(damaged.says), std::string::npos)
            << damaged.name << ": " << damage.what;
    }
}

// A source that never ends, with frames or with nothing but comments,
// ends at the limit with an error instead of never.
TEST(TapeReader, EndlessInputEndsAtTheLimit) {
    // Small limits keep the test quick and let the expected lines be worked out by hand.
    tape::TapeReader::Limits limits;
    limits.maxFrames = 1000;
    limits.maxLinesWithoutFrame = 50;
    struct Endless {
        const char* name;
        std::string line;
        std::uint64_t endsAtLine;
        const char* says;
    };
    const std::vector<Endless> cases = {
        {"a frame a line", "1 2 3 4 5 6", 1000 + 4, "more than 1000 frames"},
        {"runs of frames", "= 400", 3 + 1 + 3, "more than 1000 frames"},
        {"comments", "# still here", 50 - 2 + 1 + 4, "more than 50 lines without a frame"},
        {"blank lines", "", 50 - 2 + 1 + 4, "more than 50 lines without a frame"},
    };
    for (const Endless& endless : cases) {
        tape::TapeReader reader(limits);
        std::uint64_t line = 0;
        std::string error;
        for (const char* start : {"stickweaver tape 1", "slot 0", "rate 120", "0 0 0 0 0 0"}) {
            ++line;
            ASSERT_NE(reader.read(start, true).kind, tape::TapeLine::Kind::Damaged);
        }
        // The cap of 10,000 lines turns a reader that never gives up into a failed check below and
        // not a hanging test.
        while (error.empty() && line < 10'000) {
            ++line;
            const tape::TapeLine read = reader.read(endless.line, true);
            if (read.kind == tape::TapeLine::Kind::Damaged) {
                error = read.error;
            }
        }
        EXPECT_EQ(line, endless.endsAtLine) << endless.name;
        EXPECT_NE(error.find(endless.says), std::string::npos) << endless.name << ": " << error;
        // Damage stays: the line after says the same.
        EXPECT_EQ(reader.read("0 0 0 0 0 0", true).error, error) << endless.name;
        // The end of the input repeats the first damage as well, so a caller that asks only there
        // still learns of it.
        EXPECT_EQ(reader.finish(), error) << endless.name;
    }
}

TEST(TapeFrame, RatesRoundTripThroughTheirText) {
    struct Rate {
        double framesPerSecond;
        std::uint32_t thousandths;
        const char* text;
    };
    // Rates are rounded to thousandths and kept within 1 to 1000: 143.9996 is 143,999.6
    // thousandths and becomes 144,000, while 0.5 goes up to 1 and 5000 down to 1000. NaN, which no
    // comparison would catch as too low or too high, ends at 1. The text drops trailing zeros, so
    // 144,000 reads '144'.
    const std::vector<Rate> rates = {
        {120.0, 120'000, "120"},     {59.94, 59'940, "59.94"},   {1.0, 1'000, "1"},
        {1000.0, 1'000'000, "1000"}, {143.9996, 144'000, "144"}, {0.5, 1'000, "1"},
        {5000.0, 1'000'000, "1000"}, {30.001, 30'001, "30.001"}, {std::nan(""), 1'000, "1"},
    };
    for (const Rate& rate : rates) {
        const std::uint32_t thousandths = tape::rateThousandthsOf(rate.framesPerSecond);
        EXPECT_EQ(thousandths, rate.thousandths) << rate.framesPerSecond;
        EXPECT_EQ(tape::rateText(thousandths), rate.text) << rate.framesPerSecond;
        tape::TapeText read;
        tape::TapeDamage damage;
        const std::string text =
            "stickweaver tape 1\nslot 0\nrate " + tape::rateText(thousandths) + "\n";
        // The rounded and limited rate must be one the reader accepts, so even the out-of-range
        // inputs of the table give a readable tape.
        ASSERT_TRUE(tape::readTapeText(text, read, damage)) << damage.what;
        EXPECT_EQ(read.header.rateThousandths, thousandths);
    }
}

}  // namespace
