#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "stickweaver/templates/template_frame.h"
#include "stickweaver/templates/text.h"

namespace sw {

// Whether the console knows a variable of this name. The caller's console
// answers: the host's own, or the playground's list of game variables.
using VariableLookup = std::function<bool(std::string_view name)>;

// The settings that decide how a line goes to the console.
struct RouteSettings {
    int logMode = 0;
    bool forceExecute = false;
    // Empty: every name counts as known, as for a script that lists none.
    VariableLookup variableExists;
};

enum class RouteKind {
    None,     // nothing is delivered
    Command,  // the line is executed as a console command
    Direct,   // the variable is set directly
};

// A frame's decision for one slot in words a player reads; every tool that
// shows a route (the host program's explain, the playground) shows these, so
// they cannot drift apart.
struct RouteExplanation {
    RouteKind kind = RouteKind::None;
    bool logFlag = false;  // with Command: the log flag it goes with
    Text name;             // with Direct: the variable and its value
    float value = 0.0f;
    std::string reason;   // the route with the first reason that decided it
    std::string verdict;  // with Direct: what the host does with the value, when it says so
    std::string when;     // with a delivered line: on which frames such a line goes

    // The whole sentence: the reason, the host's verdict, then when.
    std::string delivery() const { return reason + verdict + when; }
};

// The words for a delivery the frame decided under logMode. A candidate for
// a direct set whose name variableExists does not know goes to the console
// as a command, as the module's dispatch sends it.
RouteExplanation explainDelivered(const SlotDelivery& delivery, int logMode,
                                  const VariableLookup& variableExists);

// The words for a turn that delivered nothing.
RouteExplanation explainSkipped(TurnSkip why, int logMode);

// How a slot's line goes on an ordinary active frame on which it changed, as
// the frame decides it: the delivery it would make, or nullopt when the log
// mode delivers nothing.
std::optional<SlotDelivery> changedLineDelivery(std::size_t slot, TextView line, int logMode,
                                                bool forceExecute);

// explainDelivered for the line a template yields (line, from its TemplateLine;
// null for none) on an ordinary active frame on which it changed.
RouteExplanation explainChangedLine(TextView templateText, const Text* line,
                                    const RouteSettings& settings);

}  // namespace sw
