// The controller bay on the SDL layer: real controllers and the host's own
// virtual pads.
#include "simulation/controller_bay.h"

#include <cstdint>
#include <vector>

#include "console/command_args.h"
#include "console/failure.h"

namespace host_program {
namespace {

constexpr std::int64_t kSlots = 4;

// The numbers of args from first on, each from min to max, named by names;
// false, *err naming every one that is not, when any is not.
bool padValues(const CommandArgs& args, std::size_t first, std::int64_t min, std::int64_t max,
               const std::vector<std::string>& names, std::vector<std::int64_t>* values,
               std::string* err) {
    std::string refused;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::int64_t number = 0;
        std::string why;
        if (parseInteger(args[first + i], min, max, names[i], &number, &why)) {
            values->push_back(number);
        } else {
            refused += (refused.empty() ? "" : "; ") + why;
        }
    }
    return refused.empty() || fail(err, refused);
}

}  // namespace

const char* ControllerBay::padHelp() {
    return "Virtual pad: pad plug [SLOT] | unplug SLOT | triggers SLOT L R | sticks SLOT LX LY RX "
           "RY";
}

bool ControllerBay::padCommand(const CommandArgs& args, std::string* err) {
    const std::string usage =
        "pad plug [SLOT] | pad unplug SLOT | pad triggers SLOT LEFT RIGHT | pad sticks "
        "SLOT LX LY RX RY";
    if (args.empty()) {
        return fail(err, "usage: " + usage);
    }
    const std::string& action = args[0];
    if (action == "plug") {
        return plug(args, err);
    }
    VirtualPad* pad = nullptr;
    if (action == "unplug") {
        if (!expectArgCount(args, 2, 2, "pad unplug SLOT", err) || !padIn(args[1], &pad, err)) {
            return false;
        }
        const int slot = pad->slot();
        pads_.erase(slot);
        seen_.erase(slot);
        console_.output().info("virtual pad unplugged from slot " + std::to_string(slot));
        return true;
    }
    if (action == "triggers") {
        std::vector<std::int64_t> triggers;
        if (!expectArgCount(args, 4, 4, "pad triggers SLOT LEFT RIGHT (0 to 255)", err) ||
            !padIn(args[1], &pad, err) ||
            !padValues(args, 2, 0, 255, {"the left trigger", "the right trigger"}, &triggers,
                       err)) {
            return false;
        }
        pad->setTriggers(static_cast<std::uint8_t>(triggers[0]),
                         static_cast<std::uint8_t>(triggers[1]));
        return true;
    }
    if (action == "sticks") {
        std::vector<std::int64_t> axes;
        if (!expectArgCount(args, 6, 6, "pad sticks SLOT LX LY RX RY (-32768 to 32767, Y up)",
                            err) ||
            !padIn(args[1], &pad, err) ||
            !padValues(args, 2, -32768, 32767, {"LX", "LY", "RX", "RY"}, &axes, err)) {
            return false;
        }
        pad->setSticks(static_cast<std::int16_t>(axes[0]), static_cast<std::int16_t>(axes[1]),
                       static_cast<std::int16_t>(axes[2]), static_cast<std::int16_t>(axes[3]));
        return true;
    }
    return fail(err, "usage: " + usage);
}

bool ControllerBay::plug(const CommandArgs& args, std::string* err) {
    std::int64_t preferred = -1;
    if (!expectArgCount(args, 1, 2, "pad plug [SLOT]", err) ||
        (args.size() == 2 && !parseInteger(args[1], 0, kSlots - 1, "the slot", &preferred, err))) {
        return false;
    }
    std::optional<VirtualPad> pad = VirtualPad::plug(static_cast<int>(preferred));
    if (!pad) {
        return fail(err, "no free controller slot for a virtual pad");
    }
    const int slot = pad->slot();
    pads_.erase(slot);
    pads_.emplace(slot, std::move(*pad));
    seen_ = connected();
    console_.output().info("virtual pad plugged into slot " + std::to_string(slot));
    return true;
}

bool ControllerBay::padIn(const std::string& slotText, VirtualPad** pad, std::string* err) {
    std::int64_t slot = 0;
    if (!parseInteger(slotText, 0, kSlots - 1, "the slot", &slot, err)) {
        return false;
    }
    const auto found = pads_.find(static_cast<int>(slot));
    if (found == pads_.end()) {
        return fail(err, "slot " + std::to_string(slot) + " holds no virtual pad");
    }
    *pad = &found->second;
    return true;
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
