// The controller bay on the SDL layer: real controllers, the host's own
// virtual pads, and the tapes that drive them.
#include <cstdint>
#include <string>
#include <vector>

#include "console/command_args.h"
#include "console/failure.h"
#include "simulation/controller_bay.h"

namespace host_program {
namespace {

// The numbers of args from first on, each from min to max, named by names;
// false, *err naming every one that is not, when any is not.
bool padValues(const CommandArgs& args, std::size_t first, std::int64_t min, std::int64_t max,
               const std::vector<std::string>& names, std::vector<std::int64_t>* values,
               std::string* err) {
    // Refusals are gathered over the whole run of numbers instead of stopping at the first, so
    // "pad triggers 0 300 -1" tells of both triggers in one message, joined by "; ".
    std::string refused;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::int64_t number = 0;
        std::string why;
        // args must already hold first + names.size() words; the callers see to that with
        // expectArgCount before they come here. values lines up with names only when every number
        // passes, since a refused one adds nothing.
        if (parseInteger(args[first + i], min, max, names[i], &number, &why)) {
            values->push_back(number);
        } else {
            refused += (refused.empty() ? "" : "; ") + why;
        }
    }
    return refused.empty() || fail(err, refused);
}

constexpr const char* kPadUsage =
    "pad plug [SLOT] | pad unplug SLOT | pad triggers SLOT LEFT RIGHT | pad sticks SLOT LX LY RX "
    "RY | pad play SLOT FILE | pad play stop [SLOT] | pad record SLOT FILE [overwrite] | pad "
    "record stop [SLOT]";

// The refusal that plug and padIn share: while a tape drives a slot, commands may not put another
// pad there or move the one the tape plays through.
std::string playsTheTape(int slot, const TapePlayer& player) {
    const std::string slotText = std::to_string(slot);
    return "slot " + slotText + " plays the tape " + player.source().name() + "; 'pad play stop " +
           slotText + "' ends it first";
}

}  // namespace

const char* ControllerBay::padHelp() {
    return "Virtual pad: pad plug [SLOT] | unplug SLOT | triggers SLOT L R | sticks SLOT LX LY RX "
           "RY | play SLOT FILE | play stop | record SLOT FILE [overwrite] | record stop";
}

// Picks the pad command by its first word. "plug" and "play" check their own arguments; the others
// are done here, and a word that matches none of them gets the usage line.
bool ControllerBay::virtualPadCommand(const CommandArgs& args, std::string* err) {
    if (args.empty()) {
        return fail(err, std::string("usage: ") + kPadUsage);
    }
    const std::string& action = args[0];
    if (action == "plug") {
        return plug(args, err);
    }
    if (action == "play") {
        return playCommand(args, err);
    }
    VirtualPad* pad = nullptr;
    if (action == "unplug") {
        int slot = 0;
        // The slot is read here and not left to padIn, because padIn refuses a slot a tape plays
        // into, and unplugging must work there too.
        if (!expectArgCount(args, 2, 2, "pad unplug SLOT", err) ||
            !slotArgument(args[1], &slot, err)) {
            return false;
        }
        // The tape's pad may be out for a frame without a controller.
        if (tapes_.count(slot) != 0) {
            // Ending the tape hands its pad, if it has one in this slot, back to pads_, so the
            // erase below removes it just as it does a pad that was plugged by hand.
            endTape(slot, true);
        } else if (!padIn(args[1], &pad, err)) {
            return false;
        }
        pads_.erase(slot);
        // Taken out of the last look's picture as well, so that the next hot-plug look does not
        // report a pad this command has already told of.
        seen_.erase(slot);
        console_.output().info("virtual pad unplugged from slot " + std::to_string(slot));
        return true;
    }
    if (action == "triggers") {
        std::vector<std::int64_t> triggers;
        // The order matters: the count is checked before args[1] to args[3] are read, and both
        // values are checked before the pad is touched, so a bad number leaves both triggers as
        // they were.
        if (!expectArgCount(args, 4, 4, "pad triggers SLOT LEFT RIGHT (0 to 255)", err) ||
            !padIn(args[1], &pad, err) ||
            !padValues(args, 2, 0, 255, {"the left trigger", "the right trigger"}, &triggers,
                       err)) {
            return false;
        }
        // The casts lose nothing, since padValues let through 0 to 255 only.
        pad->setTriggers(static_cast<std::uint8_t>(triggers[0]),
                         static_cast<std::uint8_t>(triggers[1]));
        return true;
    }
    if (action == "sticks") {
        std::vector<std::int64_t> axes;
        // As with the triggers, one bad axis refuses the whole command and no stick moves. The
        // range is exactly that of a 16-bit signed axis, so the casts below keep every value.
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
    return fail(err, std::string("usage: ") + kPadUsage);
}

bool ControllerBay::plug(const CommandArgs& args, std::string* err) {
    // -1 means that no slot was named. Commands start tapes in slots 0 to 3, so the tape check
    // below then finds nothing, and the slot is learned from the pad once it is plugged.
    int preferred = -1;
    if (!expectArgCount(args, 1, 2, "pad plug [SLOT]", err) ||
        (args.size() == 2 && !slotArgument(args[1], &preferred, err))) {
        return false;
    }
    if (const auto tape = tapes_.find(preferred); tape != tapes_.end()) {
        return fail(err, playsTheTape(preferred, *tape->second));
    }
    std::optional<VirtualPad> pad = VirtualPad::plug(preferred);
    if (!pad) {
        return fail(err, "no free controller slot for a virtual pad");
    }
    const int slot = pad->slot();
    // emplace does not replace an entry that is there already: without the erase, an older pad
    // kept under this slot would stay and the new one would be dropped.
    pads_.erase(slot);
    pads_.emplace(slot, std::move(*pad));
    // The picture is taken after plugging, so the next look for hot-plugs finds this pad already
    // known.
    seen_ = connected();
    console_.output().info("virtual pad plugged into slot " + std::to_string(slot));
    return true;
}

// Finds a pad that commands may move: one in pads_, in a slot no tape plays into. *pad is written
// on success only and points into the map, so it holds until that slot's entry is erased.
bool ControllerBay::padIn(const std::string& slotText, VirtualPad** pad, std::string* err) {
    int slot = 0;
    if (!slotArgument(slotText, &slot, err)) {
        return false;
    }
    if (const auto tape = tapes_.find(slot); tape != tapes_.end()) {
        return fail(err, playsTheTape(slot, *tape->second));
    }
    const auto found = pads_.find(slot);
    if (found == pads_.end()) {
        return fail(err, "slot " + std::to_string(slot) + " holds no virtual pad");
    }
    *pad = &found->second;
    return true;
}

bool ControllerBay::playCommand(const CommandArgs& args, std::string* err) {
    const std::string usage = "pad play SLOT FILE | pad play stop [SLOT]";
    // "stop" is looked for before a slot is read, because "pad play stop 1" has as many words as
    // "pad play 1 FILE"; otherwise "stop" would be taken for a slot and refused.
    if (args.size() >= 2 && args[1] == "stop") {
        return expectArgCount(args, 2, 3, usage, err) && stopTapes(args, err);
    }
    int slot = 0;
    return expectArgCount(args, 3, 3, usage, err) && slotArgument(args[1], &slot, err) &&
           playTape(slot, args[2], err);
}

bool ControllerBay::playTape(int slot, const std::string& file, std::string* err) {
    auto source = TapeSource::open(file, console_.output(), err);
    return source && playTape(slot, std::move(source), err);
}

// Refuses a busy slot before anything changes hands, then moves the slot's pad from pads_ to the
// player. A pad has one owner at a time: pads_ while commands move it, the player while a tape
// does; endTape gives it back.
bool ControllerBay::playTape(int slot, std::unique_ptr<TapeSource> source, std::string* err) {
    const std::string slotText = std::to_string(slot);
    if (const auto tape = tapes_.find(slot); tape != tapes_.end()) {
        return fail(err, "slot " + slotText + " plays the tape " + tape->second->source().name() +
                             " already; 'pad play stop " + slotText + "' ends it first");
    }
    const auto slots = connected();
    // connected() lists the host's virtual pads beside the real controllers, so a filled slot is
    // refused only when the host did not fill it.
    if (slots.count(slot) != 0 && !pluggedByHost(slot)) {
        return fail(err, "slot " + slotText + " holds a controller the host did not plug (" +
                             slots.at(slot) +
                             "); a tape plays into an empty slot or one with the host's own pad");
    }
    // An empty optional tells the player that the slot has no pad of the host's yet. The emptied
    // entry is erased, or pads_ would go on offering a pad that has been moved away.
    std::optional<VirtualPad> pad;
    if (const auto found = pads_.find(slot); found != pads_.end()) {
        pad = std::move(found->second);
        pads_.erase(found);
    }
    // Both are copied now because source is null once it has been moved into the player, and the
    // message below still needs them.
    const tape::TapeHeader header = source->header();
    const auto length = source->length();
    auto player =
        TapePlayer::start(std::move(source), slot, std::move(pad), console_.output(), err);
    if (!player) {
        return false;
    }
    seen_ = connected();
    // tapeFailed speaks of the last tape played into the slot, so the mark of an earlier one goes
    // once a new tape has started.
    failedTapes_.erase(slot);
    std::string what = "playing " + player->source().name() + " into slot " + slotText + ": ";
    what += length ? std::to_string(*length) + " frames" : std::string("its length unknown");
    what += ", taken at " + tape::rateText(header.rateThousandths) + " frames a second";
    // A tape may play into another slot than it was recorded in: one taken in slot 0 and played
    // into slot 2 adds "from slot 0" to the line.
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

bool ControllerBay::stopTapes(const CommandArgs& args, std::string* err) {
    // The slots are copied out first, since endTape erases from tapes_ and must not do so under a
    // loop over that map.
    std::vector<int> held;
    for (const auto& [slot, player] : tapes_) {
        held.push_back(slot);
    }
    return stopInSlots(
        args, held, [](int slot) { return "no tape plays into slot " + std::to_string(slot); },
        "no tape is playing", [this](int slot) { endTape(slot, true); }, err);
}

// slot must hold a tape, as the find is not checked. player and source refer into the map entry,
// so the messages and takePad come before the erase. A failed tape is only marked here, with no
// line of its own.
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
    // The pad is kept only if the player still has one and it sits in this very slot; a pad in
    // another slot would be filed under the wrong number.
    if (std::optional<VirtualPad> pad = player.takePad(); pad && pad->slot() == slot) {
        pads_.emplace(slot, std::move(*pad));
    }
    tapes_.erase(found);
    // The pad is the host's own again, as the tape left it.
    seen_ = connected();
}

// One frame for each tape per call, in slot order. Tapes that have run out stay in the map until
// endFinishedTapes, so nothing is erased during this loop.
void ControllerBay::playTapeFrames() {
    for (auto& [slot, player] : tapes_) {
        player->playFrame();
    }
}

void ControllerBay::endFinishedTapes() {
    for (auto it = tapes_.begin(); it != tapes_.end();) {
        const int slot = it->first;
        // Stepped on before endTape erases the entry: erasing from a map spoils only the iterator
        // to the erased element, so the one already moved on stays good.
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
    // A source may not know its length; then the text stops after the position, as in "frame 120"
    // instead of "frame 120 of 600".
    if (source.length()) {
        state += " of " + std::to_string(*source.length());
    }
    return state;
}

std::map<int, std::string> ControllerBay::playedFiles() const {
    std::map<int, std::string> files;
    for (const auto& [slot, player] : tapes_) {
        files.emplace(slot, player->source().name());
    }
    return files;
}

// Both maps count, since a pad leaves pads_ for as long as a tape plays through it.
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
    // Tapes end before the pads are cleared because endTape puts their pads back into pads_; the
    // other way round those pads would stay plugged. begin() is read anew each time, as endTape
    // erases that entry.
    while (!tapes_.empty()) {
        endTape(tapes_.begin()->first, true);
    }
    pads_.clear();
}

void ControllerBay::playVirtualPadsOnly() {
    xinput_sdl::findControllersWithoutWatching();
    xinput_sdl::queueControllerEvents(false);
}

}  // namespace host_program
