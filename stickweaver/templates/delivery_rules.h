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

// How a delivered line goes to the console, with the first reason that
// decided it, in the order they are asked. Every way but DirectSetCandidate
// executes the line; a candidate is set directly when the host knows its name
// and executed otherwise.
enum class DeliveryWay {
    ForcedExecute,   // ForceExecute is on
    LoggedExecute,   // the line goes with the log flag
    NotOneBlank,     // a direct set needs exactly one blank
    ValueNotNumber,  // the text after the blank does not start with a number
    DirectSetCandidate,
};

struct DeliveryRoute {
    DeliveryWay way = DeliveryWay::NotOneBlank;
    std::optional<DirectSetCandidate> candidate;  // only with DirectSetCandidate
};

// How line, delivered with logFlag, goes: the value text's leading number is
// converted as the direct set would set it. Never throws but std::bad_alloc.
DeliveryRoute deliveryRoute(TextView line, bool forceExecute, bool logFlag);

}  // namespace sw
