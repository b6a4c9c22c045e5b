#pragma once

#include <functional>
#include <string>
#include <string_view>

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

// How a line goes, in words a player reads; every tool that shows a route
// (the host program's explain, the playground) shows these, so they cannot
// drift apart.
struct RouteExplanation {
    RouteKind kind = RouteKind::None;
    bool logFlag = false;  // with Command: the log flag it goes with
    Text name;             // with Direct: the variable and its value
    float value = 0.0f;
    std::string reason;  // the route with the first reason that decided it
    std::string when;    // with a delivered line: on which frames it goes

    // The whole sentence: the reason, then when.
    std::string delivery() const { return reason + when; }
};

// How line goes when it is delivered with logFlag.
RouteExplanation explainRoute(TextView line, bool logFlag, const RouteSettings& settings);

// How a template's line goes on an ordinary frame on which it changed. line is
// what TemplateLine::yield gave for templateText (null: nothing to deliver).
RouteExplanation explainDelivery(TextView templateText, const Text* line,
                                 const RouteSettings& settings);

}  // namespace sw
