#include "tools/trace.h"

#include "console/command_args.h"

namespace host_program {

void Trace::registerCommand(Console& console) {
    console.addCommand("trace", "Print every delivery a plug-in makes (on) or not (off)",
                       [this](const CommandArgs& args, std::string* err) {
                           bool enabled = false;
                           if (!expectArgCount(args, 1, 1, "trace on|off", err) ||
                               !parseSwitch(args[0], "trace", &enabled, err)) {
                               return false;
                           }
                           setEnabled(enabled);
                           return true;
                       });
}

void Trace::onDelivery(const host::HostModel::Delivery& delivery, std::uint64_t frame) {
    if (enabled_) {
        output_.info(describeDelivery(delivery, nameOf_(delivery.owner), frame));
    }
}

std::string deliveryText(const host::HostModel::Delivery& delivery) {
    if (delivery.kind == host::HostModel::Delivery::Kind::DirectSet) {
        return "set " + delivery.variable + " to " + delivery.value;
    }
    return "execute \"" + delivery.line + "\" (log flag " + (delivery.logFlag ? "on" : "off") + ")";
}

std::string describeDelivery(const host::HostModel::Delivery& delivery, const std::string& plugin,
                             std::uint64_t frame) {
    return "[frame " + std::to_string(frame) + "] " + plugin + ": " + deliveryText(delivery);
}

}  // namespace host_program
