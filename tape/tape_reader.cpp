/*
 * Checks a tape line by line and turns each line into nothing, a run of frames or an error. After
 * the first line, the first word decides whether a line goes the way of frames or of the header,
 * and both slot and rate must be known before a frame is accepted. Good frame lines end in
 * takeFrames, which keeps the total within the limit and remembers the frame for a later '= N'.
 * The first error stays in damage_, which stops all further reading and is also what finish
 * returns, so the caller calls finish after the last line.
 */
#include "tape/tape_reader.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

namespace tape {
namespace {

constexpr std::size_t kFrameValues = 6;
constexpr std::size_t kLongestQuote = 24;

// Up to kLongestQuote bytes of what the tape holds, in quotes; the host's
// output makes control bytes visible.
std::string quoted(std::string_view text) {
    if (text.size() > kLongestQuote) {
        return "'" + std::string(text.substr(0, kLongestQuote)) + "...'";
    }
    return "'" + std::string(text) + "'";
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The next word of rest, which loses it and the blanks before it; empty at the end.
std::string_view nextWord(std::string_view& rest) {
    // The word is a view into the caller's text, not a copy. Calling again at the end just gives
    // another empty word, which callers use to test for surplus words.
    std::size_t start = 0;
    while (start < rest.size() && isBlank(rest[start])) {
        ++start;
    }
    std::size_t end = start;
    while (end < rest.size() && !isBlank(rest[end])) {
        ++end;
    }
    const std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return word;
}

// The number must fill the whole word: "12x" stops early and is refused, as are "+5" and an empty
// word. A number too large for 64 bits gives an error instead of wrapping.
std::optional<std::int64_t> wholeNumber(std::string_view word) {
    std::int64_t value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (word.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::string mustBe(std::string_view what, std::int64_t min, std::int64_t max,
                   std::string_view word) {
    return std::string(what) + " must be a whole number from " + std::to_string(min) + " to " +
           std::to_string(max) + ", not " + quoted(word);
}

// A rate as "120" or "59.94": up to three decimals, so it is whole in thousandths.
std::optional<std::uint32_t> rateIn(std::string_view word) {
    const std::size_t point = word.find('.');
    const std::string_view whole = word.substr(0, point);
    // Without the test for a missing point, npos + 1 would wrap to 0 and take the whole word as
    // the fraction too.
    std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : word.substr(point + 1);
    // Refuses "59." and ".5". At most four digits before the point and three after keep the sum
    // below ten million, so 32 bits cannot overflow.
    if (whole.empty() || whole.size() > 4 || fraction.size() > 3 ||
        (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    std::uint32_t thousandths = 0;
    for (const char c : whole) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        thousandths = thousandths * 10 + static_cast<std::uint32_t>(c - '0');
    }
    // Always takes three digits, with zeros for those not written: "59.94" adds 9, 4 and 0 to 59
    // and gives 59940, and "120" gives 120000.
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = i < fraction.size() ? fraction[i] : '0';
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        thousandths = thousandths * 10 + static_cast<std::uint32_t>(c - '0');
    }
    // The digit count alone lets "0.5" (500) and "1000.001" (1000001) through; this refuses both.
    if (thousandths < kMinRateThousandths || thousandths > kMaxRateThousandths) {
        return std::nullopt;
    }
    return thousandths;
}

struct FrameValue {
    const char* name;
    std::int64_t min;
    std::int64_t max;
};

// The order is that of the values on a line, and readFrameLine stores them by the same index. The
// ranges match the field types of PadReading, so its casts lose nothing.
constexpr std::array<FrameValue, kFrameValues> kFrameValueTable{{
    {"LT", 0, 255},
    {"RT", 0, 255},
    {"LX", -32768, 32767},
    {"LY", -32768, 32767},
    {"RX", -32768, 32767},
    {"RY", -32768, 32767},
}};

constexpr const char* kFrameForms =
    "a frame is LT RT LX LY RX RY (six whole numbers), '-' for no controller or '= N' for N "
    "more of the frame before";

}  // namespace

// Takes the text by value because read passes damage_ itself: the copy is then moved back into
// place.
TapeLine TapeReader::damaged(std::string error) {
    damage_ = std::move(error);
    TapeLine line;
    line.kind = TapeLine::Kind::Damaged;
    line.error = damage_;
    return line;
}

TapeLine TapeReader::read(std::string_view text, bool ended) {
    if (!damage_.empty()) {
        return damaged(damage_);
    }
    ++lines_;
    // Comes before any parsing, because a cut line can still look whole: "0 0 0 0 0 5400" cut to
    // "0 0 0 0 0 54" would pass as a frame with a wrong value.
    if (!ended) {
        return damaged(
            "the tape ends inside a line, so it was cut short (every line of a tape ends in a "
            "line end)");
    }
    // With no '#', find gives npos and substr keeps the whole line.
    const std::string_view content = text.substr(0, text.find('#'));
    if (lines_ == 1) {
        return readFirstLine(content, text);
    }
    std::string_view rest = content;
    const std::string_view word = nextWord(rest);
    // A digit is enough to tell a frame because LT, its first value, is never negative. A line
    // starting with "-5" therefore goes to the header branch and is refused there.
    const bool startsAFrame =
        word == "-" || word == "=" || (!word.empty() && word[0] >= '0' && word[0] <= '9');
    if (startsAFrame) {
        return readFrameLine(word, rest);
    }
    if (++linesWithoutFrame_ > limits_.maxLinesWithoutFrame) {
        return damaged("the tape holds more than " + std::to_string(limits_.maxLinesWithoutFrame) +
                       " lines without a frame, the most a tape may hold");
    }
    if (word.empty()) {
        return {};
    }
    return readHeaderLine(word, rest);
}

TapeLine TapeReader::readFirstLine(std::string_view content, std::string_view text) {
    std::string_view rest = content;
    const std::string_view first = nextWord(rest);
    const std::string_view second = nextWord(rest);
    const std::string_view version = nextWord(rest);
    const std::string_view extra = nextWord(rest);
    const std::string expected = std::string(kTapeMagic) + " " + std::to_string(kTapeVersion);
    // Joining the two words with one space accepts any run of blanks between them, yet still
    // compares against the exact magic.
    if (std::string(first) + " " + std::string(second) != kTapeMagic) {
        return damaged("not a tape: a tape's first line is '" + expected + "', not " +
                       quoted(text));
    }
    const auto number = wholeNumber(version);
    if (!number || !extra.empty()) {
        return damaged("the first line names the version of the tape as a whole number ('" +
                       expected + "'), not " + quoted(text));
    }
    if (*number != kTapeVersion) {
        return damaged("the tape is version " + std::string(version) +
                       "; this program reads version " + std::to_string(kTapeVersion));
    }
    return {};
}

TapeLine TapeReader::readHeaderLine(std::string_view word, std::string_view rest) {
    const bool isSlot = word == "slot";
    if (!isSlot && word != "rate") {
        return damaged("not a tape line: " + std::string(kFrameForms) +
                       "; the header has 'slot N' and 'rate R'; not " + quoted(word));
    }
    // Keeps the header fixed once frames are under way, so a caller may rely on it from then on.
    if (framesStarted_) {
        return damaged("'" + std::string(word) + "' belongs to the header, before the first frame");
    }
    if (isSlot ? slotGiven_ : rateGiven_) {
        return damaged("the header gives '" + std::string(word) + "' twice");
    }
    const std::string_view value = nextWord(rest);
    // Only a surplus word is caught here. A missing value leaves value empty, which the number
    // checks below refuse.
    if (!nextWord(rest).empty()) {
        return damaged("'" + std::string(word) + "' takes one value");
    }
    if (isSlot) {
        const auto slot = wholeNumber(value);
        if (!slot || *slot < 0 || *slot >= kSlots) {
            return damaged(mustBe("the slot", 0, kSlots - 1, value));
        }
        header_.slot = static_cast<int>(*slot);
        slotGiven_ = true;
        return {};
    }
    const auto rate = rateIn(value);
    if (!rate) {
        return damaged(
            "the rate must be frames a second from 1 to 1000, with at most three "
            "decimals, not " +
            quoted(value));
    }
    header_.rateThousandths = *rate;
    rateGiven_ = true;
    return {};
}

std::string TapeReader::headerMissing() const {
    if (!slotGiven_) {
        return "the tape names no slot: 'slot N' (0 to 3) comes before the first frame";
    }
    if (!rateGiven_) {
        return "the tape names no rate: 'rate R' (frames a second) comes before the first frame";
    }
    return "";
}

TapeLine TapeReader::readFrameLine(std::string_view word, std::string_view rest) {
    // Tested on every frame line, but once both flags are set they stay set, so only a frame that
    // comes too early fails.
    if (const std::string missing = headerMissing(); !missing.empty()) {
        return damaged(missing);
    }
    framesStarted_ = true;
    if (word == "-") {
        if (!nextWord(rest).empty()) {
            return damaged("'-' (no controller) stands alone on its line");
        }
        return takeFrames(std::nullopt, 1);
    }
    if (word == "=") {
        const std::string_view count = nextWord(rest);
        const auto number = wholeNumber(count);
        if (!nextWord(rest).empty() || !number || *number < 1) {
            return damaged(mustBe("the count of '= N'", 1,
                                  static_cast<std::int64_t>(limits_.maxFrames), count));
        }
        // A '-' line counts as a frame, so '= 5' after it means five more frames without a
        // controller. With no frames yet, previous_ is empty too and could not be told from that
        // case.
        if (frames_ == 0) {
            return damaged("'= N' repeats the frame before it, and there is none yet");
        }
        return takeFrames(previous_, static_cast<std::uint64_t>(*number));
    }
    std::array<std::int64_t, kFrameValues> values{};
    std::size_t count = 0;
    // The first value was already taken as word, so the loop starts there and fetches the rest.
    // The count test comes first, so a seventh value is refused before it can index past the
    // table.
    for (std::string_view value = word; !value.empty(); value = nextWord(rest), ++count) {
        if (count == kFrameValues) {
            return damaged(std::string(kFrameForms) + "; this line has more than six values");
        }
        const FrameValue& expected = kFrameValueTable[count];
        const auto number = wholeNumber(value);
        if (!number || *number < expected.min || *number > expected.max) {
            return damaged(mustBe(expected.name, expected.min, expected.max, value));
        }
        values[count] = *number;
    }
    if (count != kFrameValues) {
        return damaged(std::string(kFrameForms) + "; this line has " + std::to_string(count) +
                       " value" + (count == 1 ? "" : "s"));
    }
    PadReading pad;
    pad.leftTrigger = static_cast<std::uint8_t>(values[0]);
    pad.rightTrigger = static_cast<std::uint8_t>(values[1]);
    pad.leftX = static_cast<std::int16_t>(values[2]);
    pad.leftY = static_cast<std::int16_t>(values[3]);
    pad.rightX = static_cast<std::int16_t>(values[4]);
    pad.rightY = static_cast<std::int16_t>(values[5]);
    return takeFrames(pad, 1);
}

TapeLine TapeReader::takeFrames(const Frame& frame, std::uint64_t count) {
    // Subtracting keeps the test from overflowing, since frames_ never exceeds the limit. With a
    // limit of 100 and 90 frames held, a count of 11 is more than the 10 left and is refused.
    if (count > limits_.maxFrames - frames_) {
        return damaged("the tape holds more than " + std::to_string(limits_.maxFrames) +
                       " frames, the most a tape may hold");
    }
    frames_ += count;
    // The run keeps its count rather than being expanded: a frame followed by '= 119' gives runs
    // of 1 and 119, and frames_ reaches 120. For '= N', frame is previous_ itself, and the
    // assignment changes nothing.
    previous_ = frame;
    TapeLine line;
    line.kind = TapeLine::Kind::Frames;
    line.run = {frame, count};
    return line;
}

std::string TapeReader::finish() {
    if (!damage_.empty()) {
        return damage_;
    }
    if (lines_ == 0) {
        return "the file is empty, not a tape: a tape's first line is '" + std::string(kTapeMagic) +
               " " + std::to_string(kTapeVersion) + "'";
    }
    // A complete header with no frames gives "" and counts as a whole tape. Once a frame has
    // started, the header was already checked.
    if (!framesStarted_) {
        return headerMissing();
    }
    return "";
}

}  // namespace tape
