// The controller bay on the SDL layer: real controllers, the host's own
// virtual pads, and the tapes that drive them.
#include <cstdint>

#include "console/command_args.h"
#include "console/command_error.h"
#include "simulation/controller_bay.h"

namespace host_program {
namespace {

std::uint8_t triggerValue(const std::string& text, const std::string& what) {
    return static_cast<std::uint8_t>(parseInteger(text, 0, 255, what));
}

std::int16_t axisValue(const std::string& text, const std::string& what) {
    return static_cast<std::int16_t>(parseInteger(text, -32768, 32767, what));
}

constexpr const char* kPadUsage =
    "pad plug [SLOT] | pad unplug SLOT | pad triggers SLOT LEFT RIGHT | pad sticks SLOT LX LY RX "
    "RY | pad play SLOT FILE | pad play stop [SLOT] | pad record SLOT FILE [overwrite] | pad "
    "record stop [SLOT]";

}  // namespace

const char* ControllerBay::padHelp() {
    return "Virtual pad: pad plug [SLOT] | unplug SLOT | triggers SLOT L R | sticks SLOT LX LY RX "
           "RY | play SLOT FILE | play stop | record SLOT FILE [overwrite] | record stop";
}

bool ControllerBay::virtualPadCommand(const CommandArgs& args) {
    if (args.empty()) {
        return console_.fail(std::string("usage: ") + kPadUsage);
    }
    const std::string& action = args[0];
    if (action == "plug") {
        return plug(args);
    }
    if (action == "play") {
        return playCommand(args);
    }
    if (action == "unplug") {
        expectArgCount(args, 2, 2, "pad unplug SLOT");
        const int slot = slotArgument(args[1]);
        // The tape's pad may be out for a frame without a controller.
        if (tapes_.count(slot) != 0) {
            endTape(slot, true);
        } else {
            padIn(args[1]);
        }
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
        return console_.fail(std::string("usage: ") + kPadUsage);
    }
    return true;
}

bool ControllerBay::plug(const CommandArgs& args) {
    expectArgCount(args, 1, 2, "pad plug [SLOT]");
    const int preferred = args.size() == 2 ? slotArgument(args[1]) : -1;
    if (preferred >= 0 && tapes_.count(preferred) != 0) {
        return console_.fail("slot " + std::to_string(preferred) + " plays the tape " +
                             tapes_.at(preferred)->source().name() + "; 'pad play stop " +
                             std::to_string(preferred) + "' ends it first");
    }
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
    const int slot = slotArgument(slotText);
    if (const auto tape = tapes_.find(slot); tape != tapes_.end()) {
        throw CommandError("slot " + std::to_string(slot) + " plays the tape " +
                           tape->second->source().name() + "; 'pad play stop " +
                           std::to_string(slot) + "' ends it first");
    }
    const auto found = pads_.find(slot);
    if (found == pads_.end()) {
        throw CommandError("slot " + std::to_string(slot) + " holds no virtual pad");
    }
    return found->second;
}

bool ControllerBay::playCommand(const CommandArgs& args) {
    const std::string usage = "pad play SLOT FILE | pad play stop [SLOT]";
    if (args.size() >= 2 && args[1] == "stop") {
        expectArgCount(args, 2, 3, usage);
        return stopTapes(args);
    }
    expectArgCount(args, 3, 3, usage);
    return playTape(slotArgument(args[1]), args[2]);
}

bool ControllerBay::playTape(int slot, const std::string& file) {
    auto source = TapeSource::open(file, console_.output());
    return source && playTape(slot, std::move(source));
}

bool ControllerBay::playTape(int slot, std::unique_ptr<TapeSource> source) {
    const std::string slotText = std::to_string(slot);
    if (const auto tape = tapes_.find(slot); tape != tapes_.end()) {
        return console_.fail("slot " + slotText + " plays the tape " +
                             tape->second->source().name() + " already; 'pad play stop " +
                             slotText + "' ends it first");
    }
    const auto slots = connected();
    if (slots.count(slot) != 0 && !pluggedByHost(slot)) {
        return console_.fail("slot " + slotText + " holds a controller the host did not plug (" +
                             slots.at(slot) +
                             "); a tape plays into an empty slot or one with the host's own pad");
    }
    std::optional<VirtualPad> pad;
    if (const auto found = pads_.find(slot); found != pads_.end()) {
        pad = std::move(found->second);
        pads_.erase(found);
    }
    const tape::TapeHeader header = source->header();
    const auto length = source->length();
    auto player = TapePlayer::start(std::move(source), slot, std::move(pad), console_.output());
    if (!player) {
        return false;
    }
    seen_ = connected();
    failedTapes_.erase(slot);
    std::string what = "playing " + player->source().name() + " into slot " + slotText + ": ";
    what += length ? std::to_string(*length) + " frames" : std::string("its length unknown");
    what += ", taken at " + tape::rateText(header.rateThousandths) + " frames a second";
    if (header.slot != slot) {
        what += " from slot " + std::to_string(header.slot);
    }
    console_.output().info(what);
    tapes_.emplace(slot, std::move(player));
    return true;
}

bool ControllerBay::playing(int slot) const {
    return tapes_.count(slot) != 0;
}

bool ControllerBay::stopTapes(const CommandArgs& args) {
    if (args.size() == 3) {
        const int slot = slotArgument(args[2]);
        if (tapes_.count(slot) == 0) {
            return console_.fail("no tape plays into slot " + std::to_string(slot));
        }
        endTape(slot, true);
        return true;
    }
    if (tapes_.empty()) {
        return console_.fail("no tape is playing");
    }
    while (!tapes_.empty()) {
        endTape(tapes_.begin()->first, true);
    }
    return true;
}

void ControllerBay::endTape(int slot, bool stopped) {
    const auto found = tapes_.find(slot);
    TapePlayer& player = *found->second;
    const TapeSource& source = player.source();
    if (stopped) {
        std::string at = "stopped the tape " + source.name() + " in slot " + std::to_string(slot) +
                         " at frame " + std::to_string(source.position());
        if (source.length()) {
            at += " of " + std::to_string(*source.length());
        }
        console_.output().info(at);
    } else if (player.failed()) {
        failedTapes_.insert(slot);
    } else {
        console_.output().info("the tape " + source.name() + " in slot " + std::to_string(slot) +
                               " ended after " + std::to_string(source.position()) + " frames");
    }
    if (std::optional<VirtualPad> pad = player.takePad(); pad && pad->slot() == slot) {
        pads_.emplace(slot, std::move(*pad));
    }
    tapes_.erase(found);
    // The pad is the host's own again, as the tape left it.
    seen_ = connected();
}

void ControllerBay::playTapeFrames() {
    for (auto& [slot, player] : tapes_) {
        player->playFrame();
    }
}

void ControllerBay::endFinishedTapes() {
    for (auto it = tapes_.begin(); it != tapes_.end();) {
        const int slot = it->first;
        ++it;
        if (!tapes_.at(slot)->hasNext()) {
            endTape(slot, false);
        }
    }
}

std::string ControllerBay::playingState(int slot) const {
    const auto found = tapes_.find(slot);
    if (found == tapes_.end()) {
        return "";
    }
    const TapeSource& source = found->second->source();
    std::string state = "playing " + source.name() + ": frame " + std::to_string(source.position());
    if (source.length()) {
        state += " of " + std::to_string(*source.length());
    }
    return state;
}

bool ControllerBay::pluggedByHost(int slot) const {
    return pads_.count(slot) != 0 || tapes_.count(slot) != 0;
}

std::map<int, std::string> ControllerBay::connected() const {
    std::map<int, std::string> slots;
    for (const auto& controller : xinput_sdl::connectedControllers()) {
        slots[controller.slot] = controller.name;
    }
    return slots;
}

void ControllerBay::unplugVirtualPads() {
    while (!tapes_.empty()) {
        endTape(tapes_.begin()->first, true);
    }
    pads_.clear();
}

}  // namespace host_program
