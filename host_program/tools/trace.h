#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "console/console_output.h"
#include "host/host_model.h"

namespace host_program {

// Prints each delivery a plug-in makes to the console, when switched on.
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
};

// What a delivery did, as the trace and the comparison of two runs write it:
//   set boost_power to 1.004
//   execute "say 0.5000 x" (log flag off)
std::string deliveryText(const host::HostModel::Delivery& delivery);

// One delivery as the trace writes it, e.g.
//   [frame 3] stickweaver: set boost_power to 1.004
//   [frame 3] stickweaver: execute "say 0.5000 x" (log flag off)
std::string describeDelivery(const host::HostModel::Delivery& delivery, const std::string& plugin,
                             std::uint64_t frame);

}  // namespace host_program
