#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host_sdk/sdk_export.h"

namespace host {
class ConsoleVariable;
class HostModel;
struct ValueOutcome;
}  // namespace host

// A handle on one console variable, handed out by value. A default-made
// handle refers to nothing and tests false.
class PLUGINSDK_API CVarWrapper {
public:
    CVarWrapper() = default;
    // A handle outside any plug-in: bindings count as the host's own, and sets
    // are neither observed nor reported.
    explicit CVarWrapper(std::shared_ptr<host::ConsoleVariable> variable);
    // A plug-in's handle: bindings are recorded against owner, sets reach the
    // host's delivery observer, and a refused set writes its error to the log.
    CVarWrapper(std::shared_ptr<host::ConsoleVariable> variable,
                std::shared_ptr<host::HostModel> host, std::uint64_t owner);

    // True when the handle refers to a variable.
    explicit operator bool() const;

    // From now on the shared value follows the variable's value, including
    // sets made through this very handle. The host keeps a copy of the pointer.
    void bindTo(std::shared_ptr<std::string> value);
    void bindTo(std::shared_ptr<bool> value);
    void bindTo(std::shared_ptr<int> value);

    // The current value as text; "" for a handle that refers to nothing.
    std::string getStringValue() const;

    // Change the variable; limits clamp. No effect on a handle that refers to
    // nothing. A float that is infinite or NaN is refused and the value kept.
    void setValue(int value);
    void setValue(float value);

private:
    bool takesBindings() const;
    bool writesAtOnce() const;
    bool observed() const;
    void noteSet(std::string delivered, const host::ValueOutcome& outcome);

    std::shared_ptr<host::ConsoleVariable> variable_;
    std::shared_ptr<host::HostModel> host_;
    std::uint64_t owner_ = 0;
};
