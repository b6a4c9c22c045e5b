#include "simulation/controller_bay.h"

#include "console/command_args.h"

namespace host_program {

void ControllerBay::registerCommands() {
    console_.addCommand("pad", padHelp(), [this](const CommandArgs& args, std::string* err) {
        return padCommand(args, err);
    });
    console_.addCommand("pads", "List the connected controllers by slot",
                        [this](const CommandArgs& args, std::string* err) {
                            if (!expectArgCount(args, 0, 0, "pads", err)) {
                                return false;
                            }
                            list();
                            return true;
                        });
}

void ControllerBay::list() {
    const auto slots = connected();
    if (slots.empty()) {
        console_.output().info("no controller connected");
    }
    for (const auto& [slot, name] : slots) {
        const bool isVirtual = pluggedByHost(slot);
        console_.output().info("slot " + std::to_string(slot) + ": " + name +
                               (isVirtual ? ", plugged by the host" : ""));
    }
}

void ControllerBay::noticeHotPlug() {
    const auto now = connected();
    for (const auto& [slot, name] : seen_) {
        if (now.count(slot) == 0) {
            console_.output().info("controller in slot " + std::to_string(slot) +
                                   " disconnected: " + name);
        }
    }
    for (const auto& [slot, name] : now) {
        const auto before = seen_.find(slot);
        if (before == seen_.end() || before->second != name) {
            console_.output().info("controller connected in slot " + std::to_string(slot) + ": " +
                                   name);
        }
    }
    seen_ = now;
}

}  // namespace host_program
