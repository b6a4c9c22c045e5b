#pragma once

#include <cstdint>
#include <optional>

#include "stickweaver/templates/text.h"

namespace sw {

// Every 120th active frame log mode 2 re-sends every line, logged.
inline constexpr std::uint32_t kAlwaysLogPeriod = 120;

// Whether a slot's line is delivered this frame, and with which log flag:
// nullopt when it is not delivered. changed tells whether the line differs
// from the slot's last delivered line.
std::optional<bool> deliveryLogFlag(int logMode, std::uint32_t frameCounter, bool changed);

// A line that could set a console variable directly: "name value".
struct DirectSetCandidate {
    Text name;
    float value;
};

// Why a line cannot be a direct set, before the host is asked about the name.
enum class DirectSetRefusal { NotOneBlank, ValueNotNumber };

// Splits a line of exactly one blank into name and value, converting the
// value text's leading number; otherwise says why not. Never throws.
struct DirectSetSplit {
    std::optional<DirectSetCandidate> candidate;
    DirectSetRefusal refusal = DirectSetRefusal::NotOneBlank;
};
DirectSetSplit splitDirectSet(const Text& line);

}  // namespace sw
