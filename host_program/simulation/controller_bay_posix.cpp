// The controller bay on the SDL layer: real controllers and the host's own
// virtual pads.
#include "simulation/controller_bay.h"

#include <cstdint>

#include "console/command_args.h"
#include "console/command_error.h"

namespace host_program {
namespace {

constexpr std::int64_t kSlots = 4;

std::uint8_t triggerValue(const std::string& text, const std::string& what) {
    return static_cast<std::uint8_t>(parseInteger(text, 0, 255, what));
}

std::int16_t axisValue(const std::string& text, const std::string& what) {
    return static_cast<std::int16_t>(parseInteger(text, -32768, 32767, what));
}

}  // namespace

const char* ControllerBay::padHelp() {
    return "Virtual pad: pad plug [SLOT] | unplug SLOT | triggers SLOT L R | sticks SLOT LX LY RX "
           "RY";
}

bool ControllerBay::padCommand(const CommandArgs& args) {
    const std::string usage =
        "pad plug [SLOT] | pad unplug SLOT | pad triggers SLOT LEFT RIGHT | pad sticks "
        "SLOT LX LY RX RY";
    if (args.empty()) {
        return console_.fail("usage: " + usage);
    }
    const std::string& action = args[0];
    if (action == "plug") {
        return plug(args);
    }
    if (action == "unplug") {
        expectArgCount(args, 2, 2, "pad unplug SLOT");
        const int slot = padIn(args[1]).slot();
        pads_.erase(slot);
        seen_.erase(slot);
        console_.output().info("virtual pad unplugged from slot " + std::to_string(slot));
    } else if (action == "triggers") {
        expectArgCount(args, 4, 4, "pad triggers SLOT LEFT RIGHT (0 to 255)");
        padIn(args[1]).setTriggers(triggerValue(args[2], "the left trigger"),
                                   triggerValue(args[3], "the right trigger"));
    } else if (action == "sticks") {
        expectArgCount(args, 6, 6, "pad sticks SLOT LX LY RX RY (-32768 to 32767, Y up)");
        padIn(args[1]).setSticks(axisValue(args[2], "LX"), axisValue(args[3], "LY"),
                                 axisValue(args[4], "RX"), axisValue(args[5], "RY"));
    } else {
        return console_.fail("usage: " + usage);
    }
    return true;
}

bool ControllerBay::plug(const CommandArgs& args) {
    expectArgCount(args, 1, 2, "pad plug [SLOT]");
    const int preferred =
        args.size() == 2 ? static_cast<int>(parseInteger(args[1], 0, kSlots - 1, "the slot")) : -1;
    std::optional<VirtualPad> pad = VirtualPad::plug(preferred);
    if (!pad) {
        return console_.fail("no free controller slot for a virtual pad");
    }
    const int slot = pad->slot();
    pads_.erase(slot);
    pads_.emplace(slot, std::move(*pad));
    seen_ = connected();
    console_.output().info("virtual pad plugged into slot " + std::to_string(slot));
    return true;
}

VirtualPad& ControllerBay::padIn(const std::string& slotText) {
    const auto slot = static_cast<int>(parseInteger(slotText, 0, kSlots - 1, "the slot"));
    const auto found = pads_.find(slot);
    if (found == pads_.end()) {
        throw CommandError("slot " + std::to_string(slot) + " holds no virtual pad");
    }
    return found->second;
}

bool ControllerBay::pluggedByHost(int slot) const {
    return pads_.count(slot) != 0;
}

std::map<int, std::string> ControllerBay::connected() const {
    std::map<int, std::string> slots;
    for (const auto& controller : xinput_sdl::connectedControllers()) {
        slots[controller.slot] = controller.name;
    }
    return slots;
}

void ControllerBay::unplugAll() {
    pads_.clear();
    seen_ = connected();
}

}  // namespace host_program
