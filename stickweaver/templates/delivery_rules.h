#pragma once

#include <cstdint>
#include <optional>

#include "stickweaver/templates/text.h"

namespace sw {

// When the log mode lets a slot's line go, and with which log flag. The frame
// decides by it and explain words it, so the two cannot tell different stories.
struct DeliverySchedule {
    // False for a log mode outside 0 to 2: nothing is ever delivered.
    bool delivers = false;
    // The log flag a changed line goes with.
    bool changedLineLogged = false;
    // Every this many active frames every line goes again, unchanged or not,
    // with the log flag; 0 when there is no such resend.
    std::uint32_t resendPeriod = 0;
};

// Every 120th active frame log mode 2 re-sends every line, logged.
inline constexpr std::uint32_t kAlwaysLogPeriod = 120;

DeliverySchedule deliverySchedule(int logMode);

// Why a line goes in a frame.
enum class DeliveryCause : std::uint8_t {
    LineChanged,     // it differs from the slot's last delivered line
    PeriodicResend,  // log mode 2's resend, changed or not
};

struct DeliveryDecision {
    DeliveryCause cause = DeliveryCause::LineChanged;
    bool logFlag = false;
};

// Whether a slot's line goes in the active frame activeFrames (counted from
// 1, wrapping), given whether it differs from the slot's last delivered line;
// nullopt when it does not go.
std::optional<DeliveryDecision> decideDelivery(const DeliverySchedule& schedule,
                                               std::uint32_t activeFrames, bool changed);

// A line that could set a console variable directly: "name value". The name
// is a view into the line it came from.
struct DirectSetCandidate {
    TextView name;
    float value;
};

// How a delivered line goes to the console, with the first reason that
// decided it, in the order they are asked. Every way but DirectSetCandidate
// executes the line; a candidate is set directly when the host knows its name
// and executed otherwise.
enum class DeliveryWay : std::uint8_t {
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
// converted as the direct set would set it, before anyone is asked whether
// the name exists. The candidate's name refers into line. Raises nothing.
DeliveryRoute deliveryRoute(TextView line, bool forceExecute, bool logFlag);

// The candidate a line is in the shape of a direct set, settings aside: the
// number it carries, as a plot of the line shows it.
std::optional<DirectSetCandidate> directSetShape(TextView line);

}  // namespace sw
