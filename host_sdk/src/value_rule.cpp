/*
 * Decides what becomes of a number set into a variable and puts that decision into words.
 * numberOutcome picks the verdict, the reason and the number to store, storedText writes that
 * number as the variable's text, and verdictDone or verdictAhead makes the phrase for after or
 * before the set. No state is shared: the ValueOutcome handed from one step to the next carries
 * the decision. verdictAheadOfSet runs the whole chain for one float.
 */
#include "host/value_rule.h"

#include <cmath>

#include "src/value_text.h"

namespace host {
namespace {

double lowerLimit(const VariableLimits& limits) {
    return static_cast<double>(limits.min);
}

double upperLimit(const VariableLimits& limits) {
    return static_cast<double>(limits.max);
}

// Plain comparisons rather than std::clamp: limits given the wrong way round
// must not be undefined behaviour; the upper limit then wins.
double withinLimits(double number, const VariableLimits& limits) {
    if (limits.hasMin && number < lowerLimit(limits)) {
        number = lowerLimit(limits);
    }
    if (limits.hasMax && number > upperLimit(limits)) {
        number = upperLimit(limits);
    }
    return number;
}

// An int variable keeps to the whole numbers inside its limits.
double wholeWithinLimits(double whole, const VariableLimits& limits) {
    // Rounded up, so that a minimum of 0.5 turns 0 into 1; any whole number below that would lie
    // outside the limits.
    if (limits.hasMin && whole < std::ceil(lowerLimit(limits))) {
        whole = std::ceil(lowerLimit(limits));
    }
    // Tested after the minimum, so the maximum wins when no whole number fits: with limits 0.2 and
    // 0.8, 0 rises to 1 and then falls back to 0.
    if (limits.hasMax && whole > std::floor(upperLimit(limits))) {
        whole = std::floor(upperLimit(limits));
    }
    return whole;
}

// Drops the fraction, applies the limits and saturates to int, then finds which of these steps
// moved the number. With a maximum of 10, 10.7 is already 10 once truncated and counts as a
// dropped fraction, while 11.2 is clamped.
ValueOutcome intOutcome(double number, const VariableLimits& limits) {
    const double whole = std::trunc(number);
    const double within = wholeWithinLimits(whole, limits);
    const auto stored = static_cast<double>(value_text::truncateToInt(within));
    // Compared with the number as given, not with its whole part: 3.0 is taken, 3.5 goes on to be
    // explained.
    if (stored == number) {
        return {ValueVerdict::Taken, ValueChange::None, stored};
    }
    if (within != whole) {
        return {ValueVerdict::Clamped, within > whole ? ValueChange::Minimum : ValueChange::Maximum,
                stored};
    }
    // Only the end of int can have moved the number here: without limits and with a 32-bit int,
    // 3e9 is stored as 2147483647.
    if (stored != within) {
        return {ValueVerdict::Converted, ValueChange::IntegerRange, stored};
    }
    return {ValueVerdict::Converted, ValueChange::FractionDropped, stored};
}

ValueOutcome clamped(double stored, double number) {
    return {ValueVerdict::Clamped, stored > number ? ValueChange::Minimum : ValueChange::Maximum,
            stored};
}

// The words bring their own comma, so they can be appended straight to the stored text, and no
// change adds nothing at all.
std::string_view changeWords(ValueChange change) {
    switch (change) {
        case ValueChange::Minimum:
            return ", its minimum";
        case ValueChange::Maximum:
            return ", its maximum";
        case ValueChange::FractionDropped:
            return ", an integer variable drops the fraction";
        case ValueChange::IntegerRange:
            return ", the end of an integer variable's range";
        case ValueChange::Switch:
            return ", a switch is 1 for any number but 0";
        case ValueChange::None:
            break;
    }
    return "";
}

constexpr std::string_view kNotFinite = ", not a finite number";

}  // namespace

ValueOutcome numberOutcome(double number, VariableKind kind, const VariableLimits& limits) {
    // Has to come first: a NaN compares false with both limits and would slip past them. The
    // phrases for a refusal do not use the stored number.
    if (!std::isfinite(number)) {
        return {ValueVerdict::Refused, ValueChange::None, 0.0};
    }
    switch (kind) {
        case VariableKind::Int:
            return intOutcome(number, limits);
        case VariableKind::Bool: {
            // The limits apply before the number is made a switch: with a maximum of 0, 5 is
            // clamped to 0, while without limits it is converted to 1.
            const double within = withinLimits(number, limits);
            const double stored = within != 0.0 ? 1.0 : 0.0;
            if (within != number) {
                return clamped(stored, number);
            }
            if (stored != number) {
                return {ValueVerdict::Converted, ValueChange::Switch, stored};
            }
            return {ValueVerdict::Taken, ValueChange::None, stored};
        }
        case VariableKind::Float:
        case VariableKind::Text:
            break;
    }
    const double stored = withinLimits(number, limits);
    if (stored != number) {
        return clamped(stored, number);
    }
    return {ValueVerdict::Taken, ValueChange::None, stored};
}

std::string storedText(const ValueOutcome& outcome, VariableKind kind) {
    switch (kind) {
        case VariableKind::Bool:
            return outcome.stored != 0.0 ? "1" : "0";
        case VariableKind::Int:
            return value_text::formatInt(value_text::truncateToInt(outcome.stored));
        case VariableKind::Float:
        case VariableKind::Text:
            break;
    }
    // Narrowed to float so the text is the shortest for single precision: 0.1f widened to double
    // is slightly more than 0.1, yet is written "0.1".
    return value_text::formatFloat(static_cast<float>(outcome.stored));
}

// Empty for a number taken as it is; 5 against a maximum of 3 gives "clamped to 3, its maximum".
std::string verdictDone(const ValueOutcome& outcome, std::string_view stored) {
    std::string text;
    switch (outcome.verdict) {
        case ValueVerdict::Taken:
            return text;
        case ValueVerdict::Refused:
            return text.append("refused").append(kNotFinite);
        case ValueVerdict::Clamped:
            text = "clamped to ";
            break;
        case ValueVerdict::Converted:
            text = "converted to ";
            break;
    }
    return text.append(stored).append(changeWords(outcome.change));
}

std::string verdictAhead(const ValueOutcome& outcome, std::string_view stored) {
    std::string text = "the host will ";
    switch (outcome.verdict) {
        case ValueVerdict::Taken:
            // Not text, which already holds the opening words.
            return {};
        case ValueVerdict::Refused:
            return text.append("refuse it").append(kNotFinite);
        case ValueVerdict::Clamped:
            text += "clamp it to ";
            break;
        case ValueVerdict::Converted:
            text += "convert it to ";
            break;
    }
    return text.append(stored).append(changeWords(outcome.change));
}

// Starts with "; " so it can follow other text. Setting 2.5 into an int without limits gives ";
// the host will convert it to 2, an integer variable drops the fraction".
std::string verdictAheadOfSet(float value, VariableKind kind, const VariableLimits& limits) {
    const ValueOutcome outcome = numberOutcome(static_cast<double>(value), kind, limits);
    if (outcome.verdict == ValueVerdict::Taken) {
        return {};
    }
    return "; " + verdictAhead(outcome, storedText(outcome, kind));
}

}  // namespace host
