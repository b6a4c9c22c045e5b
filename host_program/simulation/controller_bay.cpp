/*
 * Carries out the pad commands and the controller work around each frame. "pad record" puts a
 * TapeRecorder into recordings_ under its slot; beforeFrame() has each recorder take a frame once
 * the tapes have played theirs, and a stop, a failed frame or unplugAll() removes it. afterFrame()
 * ends finished tapes, then reports controllers that came or went by comparing connected() with
 * seen_, the slots as they were at the last look.
 */
#include "simulation/controller_bay.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "console/command_args.h"
#include "console/failure.h"

namespace host_program {
namespace {

constexpr std::int64_t kSlots = 4;

std::string framesText(std::uint64_t frames) {
    return std::to_string(frames) + (frames == 1 ? " frame" : " frames");
}

}  // namespace

// Accepts 0 to 3, so the cast to int loses nothing. *slot is left as it was when the text is
// refused.
bool slotArgument(const std::string& text, int* slot, std::string* err) {
    std::int64_t number = 0;
    if (!parseInteger(text, 0, kSlots - 1, "the slot", &number, err)) {
        return false;
    }
    *slot = static_cast<int>(number);
    return true;
}

void ControllerBay::registerCommands() {
    console_.addCommand("pad", padHelp(), [this](const CommandArgs& args, std::string* err) {
        return padCommand(args, err);
    });
    console_.addCommand("pads",
                        "List the controllers by slot, with the tapes playing and recording",
                        [this](const CommandArgs& args, std::string* err) {
                            if (!expectArgCount(args, 0, 0, "pads", err)) {
                                return false;
                            }
                            list();
                            return true;
                        });
}

bool ControllerBay::padCommand(const CommandArgs& args, std::string* err) {
    // Only "record" is handled here; everything else, a bare "pad" included, goes to
    // virtualPadCommand().
    if (!args.empty() && args[0] == "record") {
        return recordCommand(args, err);
    }
    return virtualPadCommand(args, err);
}

bool ControllerBay::recordCommand(const CommandArgs& args, std::string* err) {
    const std::string usage = "pad record SLOT FILE [overwrite] | pad record stop [SLOT]";
    // Tested before the slot is parsed, because "stop" stands where the slot number would. The
    // counts include the words after "pad": "pad record stop 2" has 3.
    if (args.size() >= 2 && args[1] == "stop") {
        return expectArgCount(args, 2, 3, usage, err) && stopRecordings(args, err);
    }
    int slot = 0;
    // The count comes first, so that args[1] here and args[2] below exist.
    if (!expectArgCount(args, 3, 4, usage, err) || !slotArgument(args[1], &slot, err)) {
        return false;
    }
    if (args.size() == 4 && args[3] != "overwrite") {
        return fail(err, "usage: " + usage);
    }
    return startRecording(slot, args[2], args.size() == 4, err);
}

bool ControllerBay::startRecording(int slot, const std::string& file, bool overwrite,
                                   std::string* err) {
    // A slot has one recording at most. Without this check the emplace() below would keep the old
    // entry and drop the new recorder.
    if (const auto found = recordings_.find(slot); found != recordings_.end()) {
        return fail(err, "slot " + std::to_string(slot) + " is being recorded to " +
                             found->second->name() + " already; 'pad record stop " +
                             std::to_string(slot) + "' ends that first");
    }
    // Asked before start() is told to overwrite, so a tape in use does not lose its contents
    // midway. The answer completes the message: "cannot record to a.tape: slot 1 plays it, so it
    // is not recorded over".
    if (const std::string user = tapeUserOf(file); overwrite && !user.empty()) {
        return fail(err, "cannot record to " + file + ": " + user + ", so it is not recorded over");
    }
    TapeRecorder::Started started = TapeRecorder::start(file, slot, framesPerSecond_, overwrite);
    if (!started.recorder) {
        return fail(err, started.error);
    }
    // Printed before the move below, which leaves started.recorder empty.
    console_.output().info("recording slot " + std::to_string(slot) + " to " +
                           started.recorder->name() + ", a frame at every frame the host runs");
    recordings_.emplace(slot, std::move(started.recorder));
    return true;
}

// Takes the whole argument list of a stop command: exactly 3 arguments means that args[2] names
// the one slot to end, any other count ends all the held ones. The caller must have checked the
// count. Nothing is ended when the slot is bad or not held, and having nothing to stop is an
// error.
bool stopInSlots(const CommandArgs& args, const std::vector<int>& held,
                 const std::function<std::string(int)>& notHeld, const std::string& noneHeld,
                 const std::function<void(int)>& end, std::string* err) {
    if (args.size() == 3) {
        int slot = 0;
        if (!slotArgument(args[2], &slot, err)) {
            return false;
        }
        if (std::find(held.begin(), held.end(), slot) == held.end()) {
            return fail(err, notHeld(slot));
        }
        end(slot);
        return true;
    }
    if (held.empty()) {
        return fail(err, noneHeld);
    }
    for (const int slot : held) {
        end(slot);
    }
    return true;
}

bool ControllerBay::stopRecordings(const CommandArgs& args, std::string* err) {
    // A copy of the slots, because endRecording() erases from recordings_ while stopInSlots() is
    // still going through the list.
    std::vector<int> held;
    for (const auto& [slot, recording] : recordings_) {
        held.push_back(slot);
    }
    return stopInSlots(
        args, held,
        [](int slot) { return "slot " + std::to_string(slot) + " is not being recorded"; },
        "no recording to stop", [this](int slot) { endRecording(slot, "recorded"); }, err);
}

std::string ControllerBay::tapeUserOf(const std::string& file) const {
    for (const auto& [slot, recording] : recordings_) {
        std::error_code unknown;
        // Compares the files themselves, not their names, so a link or another spelling of the
        // path is found too. An error, such as a file that does not exist yet, gives false and
        // counts as not in use.
        if (std::filesystem::equivalent(file, recording->name(), unknown)) {
            return "slot " + std::to_string(slot) + " is being recorded to it";
        }
    }
    for (const auto& [slot, played] : playedFiles()) {
        std::error_code unknown;
        if (std::filesystem::equivalent(file, played, unknown)) {
            return "slot " + std::to_string(slot) + " plays it";
        }
    }
    return "";
}

// The slot must have an entry in recordings_, as the result of find() is used unchecked; both
// callers take their slots from that map. The message needs the recorder, so it comes before the
// erase that destroys it.
void ControllerBay::endRecording(int slot, const std::string& how) {
    const auto found = recordings_.find(slot);
    console_.output().info(how + " " + framesText(found->second->frames()) + " of slot " +
                           std::to_string(slot) + " to " + found->second->name());
    recordings_.erase(found);
}

void ControllerBay::beforeFrame() {
    // Goes first, so that recording a slot in which a tape plays takes this frame's input and not
    // the one before.
    playTapeFrames();
    for (auto it = recordings_.begin(); it != recordings_.end();) {
        TapeRecorder& recording = *it->second;
        if (recording.recordFrame()) {
            ++it;
            continue;
        }
        console_.output().error(recording.error() + "; the recording stops, the tape holding its " +
                                framesText(recording.frames()));
        // Comes after the message, which still reads the recorder. erase() returns the next entry,
        // so the other slots still record this frame.
        it = recordings_.erase(it);
    }
}

void ControllerBay::afterFrame() {
    // Goes first, so that noticeHotPlug() no longer takes a slot whose tape has just ended for a
    // playing one.
    endFinishedTapes();
    noticeHotPlug();
}

void ControllerBay::list() {
    // Asked once, so that all the lines describe the same moment.
    const auto slots = connected();
    bool any = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::string line = slotLine(slot, slots);
        if (!line.empty()) {
            console_.output().info(line);
            any = true;
        }
    }
    if (!any) {
        console_.output().info("no controller connected");
    }
}

// "slot 0: Virtual pad, plugged by the host, playing a.tape: frame 3 of 9",
// or "" for a slot with nothing to say.
std::string ControllerBay::slotLine(int slot, const std::map<int, std::string>& slots) const {
    const auto connection = slots.find(slot);
    std::string line = "slot " + std::to_string(slot) + ": ";
    if (connection != slots.end()) {
        line += connection->second;
        if (pluggedByHost(slot)) {
            line += ", plugged by the host";
        }
    } else {
        line += "no controller";
    }
    const std::string tape = playingState(slot);
    if (!tape.empty()) {
        line += ", " + tape;
    }
    if (const auto recording = recordings_.find(slot); recording != recordings_.end()) {
        line += ", recording to " + recording->second->name() + ": " +
                framesText(recording->second->frames());
    }
    // A slot without a controller still gets its line while a tape plays in it or it is recorded,
    // as in "slot 2: no controller, recording to a.tape: 1 frame".
    const bool worthSaying =
        connection != slots.end() || !tape.empty() || recordings_.count(slot) != 0;
    return worthSaying ? line : std::string();
}

void ControllerBay::noticeHotPlug() {
    // Looking brings the controller layer up to date, which costs as much as
    // a frame's own read; a person plugging a pad in needs no answer faster.
    const auto now = std::chrono::steady_clock::now();
    // Skips the look only while both limits are unmet: enough frames or enough time brings it on,
    // so slow frames do not put it off. The count stands first in the condition, so it goes up at
    // every call.
    if (++framesSinceLook_ < kHotPlugLookFrames && now - lastLook_ < kHotPlugLookInterval) {
        return;
    }
    framesSinceLook_ = 0;
    lastLook_ = now;
    const auto slots = connected();
    // A tape pulls its pad out and plugs it back as it was recorded: that is
    // play, not a player at the plug.
    for (const auto& [slot, name] : seen_) {
        if (slots.count(slot) == 0 && !playing(slot)) {
            console_.output().info("controller in slot " + std::to_string(slot) +
                                   " disconnected: " + name);
        }
    }
    for (const auto& [slot, name] : slots) {
        const auto before = seen_.find(slot);
        // Another name in the same slot counts as a new controller, so a swap between two looks is
        // reported as a connection alone, without a disconnection.
        if ((before == seen_.end() || before->second != name) && !playing(slot)) {
            console_.output().info("controller connected in slot " + std::to_string(slot) + ": " +
                                   name);
        }
    }
    // Takes in the changes kept quiet during a tape as well, so they are not announced late once
    // the tape has ended.
    seen_ = slots;
}

void ControllerBay::unplugAll() {
    // endRecording() erases the entry, so begin() is taken anew each time and the loop ends when
    // the map is empty.
    while (!recordings_.empty()) {
        endRecording(recordings_.begin()->first, "recorded");
    }
    unplugVirtualPads();
    // Looked up after the unplugging, so the next noticeHotPlug() does not report the host's own
    // pads as disconnected.
    seen_ = connected();
}

}  // namespace host_program
