#pragma once

#include <cstdint>
#include <string>

#include "host/value_rule.h"
#include "host_sdk/sdk_export.h"

namespace host {

// Who registered something: 0 is the host itself, every loaded plug-in gets its own.
using OwnerId = std::uint64_t;
inline constexpr OwnerId kHostOwner = 0;

// What a plug-in delivered to the console, and what the host made of it, for
// the host program's trace.
struct Delivery {
    enum class Kind { DirectSet, Executed } kind;
    OwnerId owner;
    std::string variable;  // DirectSet: the variable's name
    std::string value;     // DirectSet: its value text after the set
    std::string line;      // Executed: the line
    bool logFlag = false;  // Executed: the log flag passed with it
    // DirectSet: the number as the plug-in gave it, in its shortest text, and
    // what the host's rule made of it.
    std::string delivered{};
    ValueOutcome outcome{};
};

// What a delivery did, as the trace and the comparison of two runs write it:
//   set boost_power to 1.004
//   execute "say 0.5000 x" (log flag off)
PLUGINSDK_API std::string deliveryText(const Delivery& delivery);

// The trace's line for a delivery, e.g.
//   [frame 3] stickweaver: set boost_power to 1.004
//   [frame 3] stickweaver: set stickweaver_ControllerIndex to 10.501961: clamped to 3, its maximum
//   [frame 3] stickweaver: execute "say 0.5000 x" (log flag off)
PLUGINSDK_API std::string traceLine(const Delivery& delivery, const std::string& plugin,
                                    std::uint64_t frame);
// traceLine, onto the end of text: a trace that prints every delivery of a
// long run keeps one text for its lines.
PLUGINSDK_API void appendTraceLine(std::string& text, const Delivery& delivery,
                                   const std::string& plugin, std::uint64_t frame);

}  // namespace host
