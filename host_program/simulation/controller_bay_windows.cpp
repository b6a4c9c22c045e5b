// The controller bay on Windows: the module reads the system's XInput, which
// takes real controllers only, so the host lists, watches and records those
// and has no virtual pads to plug or tapes to play.
#include "controller/xinput.h"
#include "simulation/controller_bay.h"

namespace host_program {
namespace {

constexpr const char* kNoVirtualPads =
    "virtual pads need the SDL controller layer; this Windows build reads XInput, which takes "
    "real controllers only";

}  // namespace

const char* ControllerBay::padHelp() {
    return "Record a controller to a tape: pad record SLOT FILE [overwrite] | record stop (virtual "
           "pads and playing tapes are not in the Windows build, which reads XInput's real "
           "controllers)";
}

bool ControllerBay::virtualPadCommand(const CommandArgs& args) {
    if (!args.empty() && args[0] == "play") {
        return console_.fail(std::string("tapes play into virtual pads, and ") + kNoVirtualPads);
    }
    return console_.fail(kNoVirtualPads);
}

bool ControllerBay::playTape(int, const std::string&) {
    return console_.fail(std::string("tapes play into virtual pads, and ") + kNoVirtualPads);
}

bool ControllerBay::playTape(int, std::unique_ptr<TapeSource>) {
    return console_.fail(std::string("tapes play into virtual pads, and ") + kNoVirtualPads);
}

bool ControllerBay::playing(int) const {
    return false;
}

void ControllerBay::playTapeFrames() {}

void ControllerBay::endFinishedTapes() {}

std::string ControllerBay::playingState(int) const {
    return "";
}

bool ControllerBay::pluggedByHost(int) const {
    return false;
}

std::map<int, std::string> ControllerBay::connected() const {
    std::map<int, std::string> slots;
    for (DWORD slot = 0; slot < XUSER_MAX_COUNT; ++slot) {
        XINPUT_STATE state{};
        if (XInputGetState(slot, &state) == ERROR_SUCCESS) {
            slots[static_cast<int>(slot)] = "XInput controller";
        }
    }
    return slots;
}

void ControllerBay::unplugVirtualPads() {}

}  // namespace host_program
