#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "simulation/tape_recorder.h"
#include "simulation/tape_source.h"
#if !defined(_WIN32)
#include "controller/virtual_pad.h"
#include "controller/xinput_sdl.h"
#include "simulation/tape_player.h"
#endif

namespace host_program {

// The controllers the host offers: real ones through the SDL layer, found as
// they are plugged in, and virtual pads that scripts and players without a
// controller plug into a slot, or that a tape drives. All reach the plug-in
// through the same path. Any slot can be recorded to a tape. On Windows the
// module reads the system's XInput, which the host cannot plug pads into:
// there it offers the real controllers alone, and records them.
class ControllerBay {
public:
    // Hot-plugs are looked for every kHotPlugLookFrames frames, and after any
    // frame that comes kHotPlugLookInterval or more after the last look.
    static constexpr int kHotPlugLookFrames = 12;
    static constexpr auto kHotPlugLookInterval = std::chrono::milliseconds(100);

    // framesPerSecond is the rate tapes are recorded at.
    ControllerBay(Console& console, double framesPerSecond)
        : console_(console), framesPerSecond_(framesPerSecond) {}

    void registerCommands();

    // Before any bay exists, for a run in which only the host's virtual pads
    // play (a tape, a comparison): controllers are found without watching
    // the system's device services, which cost every frame system calls, and
    // SDL queues no controller events, which such a run never reads.
    static void playVirtualPadsOnly();

    // Before each frame's plug-in calls: the tapes play their next frame
    // into their pads, then the recordings take what each slot now serves.
    void beforeFrame();
    // After each frame: says which tapes ended, and, now and then (see
    // kHotPlugLookFrames), reports controllers that were plugged in or
    // pulled out since the last look; the host's own virtual pads report
    // themselves when plugged, and a tape's pad not at all.
    void afterFrame();

    // Starts playing a tape into slot (as "pad play" does); false when it
    // cannot, *err saying why, or empty when the tape's own line was told
    // (see failure.h).
    bool playTape(int slot, const std::string& file, std::string* err);
    bool playTape(int slot, std::unique_ptr<TapeSource> source, std::string* err);
    // True while a tape plays into slot.
    bool playing(int slot) const;
    // True when the last tape that played into slot was damaged or could not
    // play on; false when it ended or was stopped.
    bool tapeFailed(int slot) const { return failedTapes_.count(slot) != 0; }

    // The connected slots and their names.
    std::map<int, std::string> connected() const;

    // Ends every recording and tape, and unplugs every virtual pad.
    void unplugAll();

private:
    static const char* padHelp();
    bool padCommand(const CommandArgs& args, std::string* err);
    // The pad commands only the SDL layer can offer.
    bool virtualPadCommand(const CommandArgs& args, std::string* err);
    bool recordCommand(const CommandArgs& args, std::string* err);
    bool startRecording(int slot, const std::string& file, bool overwrite, std::string* err);
    bool stopRecordings(const CommandArgs& args, std::string* err);
    void endRecording(int slot, const std::string& how);
    void noticeHotPlug();
    void list();
    std::string slotLine(int slot, const std::map<int, std::string>& slots) const;
    bool pluggedByHost(int slot) const;
    // What the platform's own part does for tapes and pads.
    void playTapeFrames();
    void endFinishedTapes();
    // "playing FILE: frame N of M" for a slot a tape plays into, else "".
    std::string playingState(int slot) const;
    // The files the tapes play from, by slot.
    std::map<int, std::string> playedFiles() const;
    // Who reads or writes file as a tape ("slot 1 plays it"), or "".
    std::string tapeUserOf(const std::string& file) const;
    void unplugVirtualPads();

    Console& console_;
    double framesPerSecond_;
    std::map<int, std::unique_ptr<TapeRecorder>> recordings_;
    std::set<int> failedTapes_;
#if !defined(_WIN32)
    // The virtual pad in the slot the text names.
    bool padIn(const std::string& slotText, VirtualPad** pad, std::string* err);
    bool plug(const CommandArgs& args, std::string* err);
    bool playCommand(const CommandArgs& args, std::string* err);
    bool stopTapes(const CommandArgs& args, std::string* err);
    // Ends the tape in slot, stopped before its end or not; the pad stays in
    // the slot as the tape left it.
    void endTape(int slot, bool stopped);

    std::map<int, VirtualPad> pads_;
    std::map<int, std::unique_ptr<TapePlayer>> tapes_;
#endif
    std::map<int, std::string> seen_;
    std::chrono::steady_clock::time_point lastLook_{};
    int framesSinceLook_ = 0;
};

// "0" to "3" as a slot in *slot, for commands; false, *err saying why, otherwise.
bool slotArgument(const std::string& text, int* slot, std::string* err);

// "pad record stop [SLOT]" and "pad play stop [SLOT]": ends what the slot
// named after "stop" holds, or what every slot in held holds; notHeld and
// noneHeld say why not when there is nothing to end.
bool stopInSlots(const CommandArgs& args, const std::vector<int>& held,
                 const std::function<std::string(int)>& notHeld, const std::string& noneHeld,
                 const std::function<void(int)>& end, std::string* err);

}  // namespace host_program
