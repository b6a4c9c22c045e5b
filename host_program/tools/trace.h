#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "console/console_output.h"
#include "host/host_model.h"

namespace host_program {

// Prints each delivery a plug-in makes to the console, and what the host
// made of it (host::traceLine), when switched on.
class Trace {
public:
    using NameOf = std::function<std::string(host::OwnerId)>;

    Trace(ConsoleOutput& output, NameOf nameOf) : output_(output), nameOf_(std::move(nameOf)) {}

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    void onDelivery(const host::HostModel::Delivery& delivery, std::uint64_t frame);

    // trace on|off
    void registerCommand(Console& console);

private:
    ConsoleOutput& output_;
    NameOf nameOf_;
    bool enabled_ = false;
    // The line being printed, kept so a long run's lines reuse its memory.
    std::string line_;
};

}  // namespace host_program
