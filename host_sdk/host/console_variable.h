#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/delivery.h"
#include "host/value_rule.h"
#include "host_sdk/sdk_export.h"

namespace host {

// The outcome of a set: on failure the value stays as it was and error says
// why. A number outside the limits is clamped, and notice says so:
// <name> set to <value>, not <text>: <the limit it crossed>
// A number set as a number (setFloat, setInt) also says what the host's rule
// made of it (value_rule.h).
struct SetResult {
    bool ok = true;
    std::string error;
    std::string notice;
    ValueOutcome outcome;
};

// One console variable: a text value with limits, kept in step with every
// shared value bound to it.
class PLUGINSDK_API ConsoleVariable {
public:
    ConsoleVariable(std::string name, std::string defaultValue, std::string description,
                    VariableLimits limits, bool searchable, bool saveToConfig);

    const std::string& name() const;
    const std::string& value() const;
    const std::string& defaultValue() const;
    const std::string& description() const;
    const VariableLimits& limits() const;
    bool searchable() const;
    bool saveToConfig() const;
    VariableKind kind() const;
    // The value as a bound int or bool sees it: text that is no number gives 0 or false.
    int intValue() const;
    bool boolValue() const;
    // Fixes the kind (a later binding no longer changes it) and converts the
    // current value to it when it converts; otherwise the text stays as it is.
    void setKind(VariableKind kind);

    // Sets from console text. Numbers are clamped to the limits; text that does
    // not convert for a bool, int or float variable is refused, and the error
    // is one console line: Cannot set <name> to "<text>": <reason>. A text
    // variable takes any text; only a number is clamped, and only when it lies
    // outside the limits is it rewritten (as the limit).
    SetResult setText(std::string_view text);
    ValueOutcome setInt(int value);
    // Refuses infinities and NaN, keeping the value.
    SetResult setFloat(float value);

    // Binding writes the current value into the target at once, unless
    // writeNow is false: then the target keeps what it holds until the next
    // change. The first int or bool binding of a variable whose kind was never
    // fixed makes it Int or Bool. A bound int or bool whose variable holds no
    // number reads 0 or false. A null target is ignored.
    void bindText(std::shared_ptr<std::string> target, OwnerId owner, bool writeNow = true);
    void bindBool(std::shared_ptr<bool> target, OwnerId owner, bool writeNow = true);
    void bindInt(std::shared_ptr<int> target, OwnerId owner, bool writeNow = true);

    // Lets go of every shared value that owner bound; their memory may belong to
    // a module that is about to be unloaded.
    void dropBindings(OwnerId owner);
    std::size_t bindingCount() const;

private:
    struct Binding;
    void bind(std::shared_ptr<Binding> binding, VariableKind kindOnFirstBinding, bool writeNow);
    SetResult refuse(std::string_view text, std::string_view reason) const;
    SetResult setNumber(std::string_view text, double number);
    void storeNumber(double number);
    ValueOutcome storeOutcome(double number, VariableKind kind);
    void store(std::string value);
    void publish() const;

    std::string name_;
    std::string value_;
    std::string defaultValue_;
    std::string description_;
    VariableLimits limits_;
    bool searchable_;
    bool saveToConfig_;
    VariableKind kind_ = VariableKind::Text;
    bool kindFixed_ = false;
    std::vector<std::shared_ptr<Binding>> bindings_;
};

}  // namespace host
