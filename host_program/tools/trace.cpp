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

std::string describeDelivery(const host::HostModel::Delivery& delivery, const std::string& plugin,
                             std::uint64_t frame) {
    std::string text = "[frame " + std::to_string(frame) + "] " + plugin + ": ";
    if (delivery.kind == host::HostModel::Delivery::Kind::DirectSet) {
        return text + "set " + delivery.variable + " to " + delivery.value;
    }
    return text + "execute \"" + delivery.line + "\" (log flag " +
           (delivery.logFlag ? "on" : "off") + ")";
}

}  // namespace host_program
