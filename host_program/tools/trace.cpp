/*
 * Prints deliveries while tracing is on: the trace command sets the switch that onDelivery checks
 * each time.
 */
#include "tools/trace.h"

#include "console/command_args.h"

namespace host_program {

void Trace::registerCommand(Console& console) {
    // The handler keeps a pointer to this Trace, which must therefore outlive any use of the
    // command.
    console.addCommand("trace", "Print every delivery a plug-in makes (on) or not (off)",
                       [this](const CommandArgs& args, std::string* err) {
                           bool enabled = false;
                           // The count is checked first, so args[0] is read only when it exists.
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
        // Emptied first, because appendTraceLine adds to the text already there.
        line_.clear();
        host::appendTraceLine(line_, delivery, nameOf_(delivery.owner), frame);
        output_.info(line_);
    }
}

}  // namespace host_program
