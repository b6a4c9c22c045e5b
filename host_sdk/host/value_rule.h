#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host_sdk/sdk_export.h"

// What the host makes of a number set into a console variable: its one rule,
// which the host's console variables follow and which the playground, knowing
// only a variable's kind and limits, words the same way.
namespace host {

struct VariableLimits {
    bool hasMin = false;
    float min = 0.0f;
    bool hasMax = false;
    float max = 0.0f;
};

// What a variable is typed as; set by its first int or bool binding (or by the host).
// Text takes any value; Bool publishes "1"/"0"; Int drops a fraction toward zero
// ("2.7" gives "2", "-2.7" gives "-2"); Float publishes the shortest text of the float.
enum class VariableKind { Text, Bool, Int, Float };

enum class ValueVerdict : std::uint8_t {
    Taken,      // the variable holds the number as given
    Refused,    // not a finite number: the variable keeps its value
    Clamped,    // beyond a limit: the variable holds the limit
    Converted,  // its kind holds another number: a whole one, or a switch's 0 or 1
};

enum class ValueChange : std::uint8_t {
    None,
    Minimum,          // Clamped: to the lower limit
    Maximum,          // Clamped: to the upper limit
    FractionDropped,  // Converted: an integer variable drops the fraction
    IntegerRange,     // Converted: beyond what an integer variable holds
    Switch,           // Converted: a switch is 1 for any number but 0
};

struct ValueOutcome {
    ValueVerdict verdict = ValueVerdict::Taken;
    ValueChange change = ValueChange::None;
    double stored = 0.0;  // the number the variable holds afterwards; not with Refused
};

// What number sets a variable of this kind to within its limits. Int: toward
// zero, then into the whole numbers inside the limits and the range of int;
// Bool: within the limits, then 1 for anything but 0; Float and Text: within
// the limits. Infinities and NaN are refused.
PLUGINSDK_API ValueOutcome numberOutcome(double number, VariableKind kind,
                                         const VariableLimits& limits);

// The text a variable of this kind holds after an outcome that was not
// refused: the shortest text of the float, the whole number, or "1"/"0".
PLUGINSDK_API std::string storedText(const ValueOutcome& outcome, VariableKind kind);

// What the host did, for a verdict other than Taken, e.g. "clamped to 3, its
// maximum"; stored is the variable's text afterwards. "" for Taken.
PLUGINSDK_API std::string verdictDone(const ValueOutcome& outcome, std::string_view stored);

// The same told beforehand, e.g. "the host will clamp it to 3, its maximum".
PLUGINSDK_API std::string verdictAhead(const ValueOutcome& outcome, std::string_view stored);

// What explain appends to a direct set of value into a variable of this kind
// and limits: "; " and verdictAhead, or "" when the host takes the value as given.
PLUGINSDK_API std::string verdictAheadOfSet(float value, VariableKind kind,
                                            const VariableLimits& limits);

}  // namespace host
