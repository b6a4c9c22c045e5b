/*
 * Holds one console variable as text and keeps the plug-in values bound to it in step. A number
 * being set is judged by numberOutcome against the kind and limits, and the resulting text is
 * stored; each store then writes that text to the bindings, converted to their own types. Input
 * that is no usable number is refused with a message and leaves the value alone, except that a
 * text variable takes any text. The kind is fixed by setKind, which the first non-text binding
 * calls if nobody has before.
 */
#include "host/console_variable.h"

#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

#include "src/value_text.h"

namespace host {

using value_text::NumberStatus;
using value_text::ParsedNumber;

// One plug-in value that follows the variable. The shared pointer keeps the target alive as long
// as the binding exists, and the owner is what dropBindings matches on.
struct ConsoleVariable::Binding {
    OwnerId owner;
    std::variant<std::shared_ptr<std::string>, std::shared_ptr<bool>, std::shared_ptr<int>> target;

    void write(const std::string& value) const {
        std::visit(
            [&value](const auto& pointer) {
                using Target = typename std::decay_t<decltype(pointer)>::element_type;
                // Chosen at compile time, because the plain string assignment would not compile
                // for a bool or int target.
                if constexpr (std::is_same_v<Target, std::string>) {
                    *pointer = value;
                } else if constexpr (std::is_same_v<Target, bool>) {
                    *pointer = value_text::textAsBool(value);
                } else {
                    *pointer = value_text::textAsInt(value);
                }
            },
            target);
    }
};

namespace {

// Text shares the general number parser with Int, so a text variable's input is tested for being a
// number too; setText needs that to apply limits to it.
ParsedNumber parseForKind(std::string_view text, VariableKind kind) {
    switch (kind) {
        case VariableKind::Bool:
            return value_text::parseBoolNumber(text);
        case VariableKind::Float:
            return value_text::parseFloat(text);
        case VariableKind::Int:
        case VariableKind::Text:
            break;
    }
    return value_text::parseNumber(text);
}

// Asked only about failures; Ok is listed to complete the switch and would get the NotANumber
// wording.
std::string_view reasonFor(NumberStatus status, VariableKind kind) {
    switch (status) {
        case NumberStatus::OutOfRange:
            return "number out of range";
        case NumberStatus::NotFinite:
            return "not a finite number";
        case NumberStatus::NotANumber:
        case NumberStatus::Ok:
            break;
    }
    return kind == VariableKind::Bool ? "not a number, true or false" : "not a number";
}

bool hasLimits(const VariableLimits& limits) {
    return limits.hasMin || limits.hasMax;
}

// Which limit a number crosses, in words, or "" when it lies within them.
std::string crossedLimit(double number, const VariableLimits& limits) {
    // A number equal to a limit lies within it: with limits 0 and 10, 10 gives no message, 11
    // names the maximum and -1 the minimum.
    if (limits.hasMin && number < static_cast<double>(limits.min)) {
        return "its minimum is " + value_text::formatFloat(limits.min);
    }
    if (limits.hasMax && number > static_cast<double>(limits.max)) {
        return "its maximum is " + value_text::formatFloat(limits.max);
    }
    return {};
}

}  // namespace

// value_ copies the default before defaultValue_ takes it by move, which relies on value_ being
// declared first in the class. The default is not checked against the limits here; that waits for
// setKind or a later set.
ConsoleVariable::ConsoleVariable(std::string name, std::string defaultValue,
                                 std::string description, VariableLimits limits, bool searchable,
                                 bool saveToConfig)
    : name_(std::move(name)),
      value_(defaultValue),
      defaultValue_(std::move(defaultValue)),
      description_(std::move(description)),
      limits_(limits),
      searchable_(searchable),
      saveToConfig_(saveToConfig) {}

const std::string& ConsoleVariable::name() const {
    return name_;
}
const std::string& ConsoleVariable::value() const {
    return value_;
}
const std::string& ConsoleVariable::defaultValue() const {
    return defaultValue_;
}
const std::string& ConsoleVariable::description() const {
    return description_;
}
const VariableLimits& ConsoleVariable::limits() const {
    return limits_;
}
bool ConsoleVariable::searchable() const {
    return searchable_;
}
bool ConsoleVariable::saveToConfig() const {
    return saveToConfig_;
}
VariableKind ConsoleVariable::kind() const {
    return kind_;
}
int ConsoleVariable::intValue() const {
    return value_text::textAsInt(value_);
}
bool ConsoleVariable::boolValue() const {
    return value_text::textAsBool(value_);
}

// Also brings the current value into the new kind's form and publishes it. A value that does not
// parse for that kind stays as it is, without an error.
void ConsoleVariable::setKind(VariableKind kind) {
    kind_ = kind;
    kindFixed_ = true;
    if (kind_ == VariableKind::Text) {
        return;
    }
    const ParsedNumber number = parseForKind(value_, kind_);
    if (number.status == NumberStatus::Ok) {
        storeNumber(number.value);
    }
}

SetResult ConsoleVariable::setText(std::string_view text) {
    const ParsedNumber number = parseForKind(text, kind_);
    // A text variable takes the number path only when a limit would change the value. With a
    // maximum of 10, "12" goes to setNumber to be held to the limit, while "5" and "hello" are
    // stored just as typed.
    if (kind_ == VariableKind::Text) {
        if (number.status == NumberStatus::Ok && hasLimits(limits_) &&
            numberOutcome(number.value, kind_, limits_).verdict == ValueVerdict::Clamped) {
            return setNumber(text, number.value);
        }
        store(std::string(text));
        return {};
    }
    if (number.status != NumberStatus::Ok) {
        return refuse(text, reasonFor(number.status, kind_));
    }
    return setNumber(text, number.value);
}

// The number is what gets stored; the text serves only to quote the input in the notice.
SetResult ConsoleVariable::setNumber(std::string_view text, double number) {
    SetResult result;
    result.outcome = storeOutcome(number, kind_);
    // Comes after the store, so the value_ named in the notice is the one now held, not the
    // previous one.
    const std::string limit = crossedLimit(number, limits_);
    if (!limit.empty()) {
        result.notice = name_ + " set to " + value_ + ", not ";
        result.notice.append(text);
        result.notice += ": " + limit;
    }
    return result;
}

ValueOutcome ConsoleVariable::setInt(int value) {
    // A whole number set into a text variable is written as one.
    return storeOutcome(value, kind_ == VariableKind::Text ? VariableKind::Int : kind_);
}

// Infinities and NaN are refused before anything is stored. A value changed by a limit yields no
// notice here; the caller learns of it from the outcome's verdict.
SetResult ConsoleVariable::setFloat(float value) {
    if (!std::isfinite(value)) {
        return refuse(value_text::formatFloat(value), reasonFor(NumberStatus::NotFinite, kind_));
    }
    SetResult result;
    result.outcome = storeOutcome(static_cast<double>(value), kind_);
    return result;
}

// The three bind functions differ in the target type and the kind they propose. A null target is
// ignored, since write dereferences it unchecked.
void ConsoleVariable::bindText(std::shared_ptr<std::string> target, OwnerId owner, bool writeNow) {
    if (target) {
        bind(std::make_shared<Binding>(Binding{owner, std::move(target)}), VariableKind::Text,
             writeNow);
    }
}

void ConsoleVariable::bindBool(std::shared_ptr<bool> target, OwnerId owner, bool writeNow) {
    if (target) {
        bind(std::make_shared<Binding>(Binding{owner, std::move(target)}), VariableKind::Bool,
             writeNow);
    }
}

void ConsoleVariable::bindInt(std::shared_ptr<int> target, OwnerId owner, bool writeNow) {
    if (target) {
        bind(std::make_shared<Binding>(Binding{owner, std::move(target)}), VariableKind::Int,
             writeNow);
    }
}

void ConsoleVariable::dropBindings(OwnerId owner) {
    std::erase_if(bindings_, [owner](const auto& binding) { return binding->owner == owner; });
}

std::size_t ConsoleVariable::bindingCount() const {
    return bindings_.size();
}

void ConsoleVariable::bind(std::shared_ptr<Binding> binding, VariableKind kindOnFirstBinding,
                           bool writeNow) {
    // Text proposes no kind, so a string binding leaves the choice open for a later bool or int
    // one. Running setKind before the write below lets the new target receive the converted value.
    if (!kindFixed_ && kindOnFirstBinding != VariableKind::Text) {
        setKind(kindOnFirstBinding);
    }
    if (writeNow) {
        binding->write(value_);
    }
    // Added last, so the publish inside setKind reaches only earlier bindings. Without writeNow
    // the new target keeps its own value until the next store.
    bindings_.push_back(std::move(binding));
}

// Changes nothing: the variable keeps its value and the bindings are not written.
SetResult ConsoleVariable::refuse(std::string_view text, std::string_view reason) const {
    std::string error = "Cannot set " + name_ + " to \"";
    error.append(text);
    error += "\": ";
    error.append(reason);
    return {false, std::move(error), {}, {ValueVerdict::Refused, ValueChange::None, 0.0}};
}

void ConsoleVariable::storeNumber(double number) {
    storeOutcome(number, kind_ == VariableKind::Text ? VariableKind::Int : kind_);
}

// The bindings are already written when the caller receives the outcome.
ValueOutcome ConsoleVariable::storeOutcome(double number, VariableKind kind) {
    const ValueOutcome outcome = numberOutcome(number, kind, limits_);
    store(storedText(outcome, kind));
    return outcome;
}

// After construction every change of value_ passes through here, which is what keeps the bindings
// from falling behind.
void ConsoleVariable::store(std::string value) {
    value_ = std::move(value);
    publish();
}

// Runs on every store, even of an unchanged value, so a target the plug-in altered itself is
// overwritten again.
void ConsoleVariable::publish() const {
    for (const auto& binding : bindings_) {
        binding->write(value_);
    }
}

}  // namespace host
