#pragma once

#include <map>
#include <string>

#include "console/console.h"
#if !defined(_WIN32)
#include "controller/virtual_pad.h"
#include "controller/xinput_sdl.h"
#endif

namespace host_program {

// The controllers the host offers: real ones through the SDL layer, found as
// they are plugged in, and virtual pads that scripts and players without a
// controller plug into a slot. Both reach the plug-in through the same path.
// On Windows the module reads the system's XInput, which the host cannot
// plug pads into: there it offers the real controllers alone.
class ControllerBay {
public:
    explicit ControllerBay(Console& console) : console_(console) {}

    void registerCommands();

    // Reports controllers that were plugged in or pulled out since the last
    // look; the host's own virtual pads report themselves when plugged.
    void noticeHotPlug();

    // The connected slots and their names.
    std::map<int, std::string> connected() const;

    // Unplugs every virtual pad.
    void unplugAll();

private:
    static const char* padHelp();
    bool padCommand(const CommandArgs& args, std::string* err);
    void list();
    bool pluggedByHost(int slot) const;

    Console& console_;
#if !defined(_WIN32)
    // The virtual pad in the slot the text names.
    bool padIn(const std::string& slotText, VirtualPad** pad, std::string* err);
    bool plug(const CommandArgs& args, std::string* err);

    std::map<int, VirtualPad> pads_;
#endif
    std::map<int, std::string> seen_;
};

}  // namespace host_program
