#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tape/tape_reader.h"

namespace tape {

// A whole tape read from a text in memory, as a build without a host gets
// one (a file Node read, a file given to the page): its header and its
// frames as runs, in order.
struct TapeText {
    TapeHeader header;
    std::vector<TapeRun> runs;
    std::uint64_t frames = 0;
};

// Where a tape is damaged: the line (from 1) and what is wrong there.
struct TapeDamage {
    std::size_t line = 0;
    std::string what;
};

// Reads text ("\n" or "\r\n" line ends) as a tape into tape; false, with
// damage filled, when it is not a whole, sound tape.
bool readTapeText(std::string_view text, TapeText& tape, TapeDamage& damage,
                  TapeReader::Limits limits = {});

}  // namespace tape
