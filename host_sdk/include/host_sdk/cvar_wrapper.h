#pragma once

#include <memory>
#include <string>

#include "host_sdk/sdk_export.h"

namespace host {
class ConsoleVariable;
}

// A handle on one console variable, handed out by value. A default-made
// handle refers to nothing and tests false.
class PLUGINSDK_API CVarWrapper {
public:
    CVarWrapper() = default;
    explicit CVarWrapper(std::shared_ptr<host::ConsoleVariable> variable);

    // True when the handle refers to a variable.
    explicit operator bool() const;

    // From now on the shared value follows the variable's value, including
    // sets made through this very handle. The host keeps a copy of the pointer.
    void bindTo(std::shared_ptr<std::string> value);
    void bindTo(std::shared_ptr<bool> value);
    void bindTo(std::shared_ptr<int> value);

    // The current value as text; "" for a handle that refers to nothing.
    std::string getStringValue() const;

    // Change the variable; limits clamp. No effect on a handle that refers to nothing.
    void setValue(int value);
    void setValue(float value);

private:
    std::shared_ptr<host::ConsoleVariable> variable_;
};
