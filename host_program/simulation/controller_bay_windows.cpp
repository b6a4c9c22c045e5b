// The controller bay on Windows: the module reads the system's XInput, which
// takes real controllers only, so the host lists, watches and records those
// and has no virtual pads to plug or tapes to play.
#include "console/failure.h"
#include "controller/xinput.h"
#include "simulation/controller_bay.h"

namespace host_program {
namespace {

constexpr const char* kNoVirtualPads =
    "virtual pads need the SDL controller layer; this Windows build reads XInput, which takes "
    "real controllers only";

bool refusePlaying(std::string* err) {
    return fail(err, std::string("tapes play into virtual pads, and ") + kNoVirtualPads);
}

}  // namespace

const char* ControllerBay::padHelp() {
    return "Record a controller to a tape: pad record SLOT FILE [overwrite] | record stop (virtual "
           "pads and playing tapes are not in the Windows build, which reads XInput's real "
           "controllers)";
}

bool ControllerBay::virtualPadCommand(const CommandArgs& args, std::string* err) {
    if (!args.empty() && args[0] == "play") {
        return refusePlaying(err);
    }
    return fail(err, kNoVirtualPads);
}

bool ControllerBay::playTape(int, const std::string&, std::string* err) {
    return refusePlaying(err);
}

bool ControllerBay::playTape(int, std::unique_ptr<TapeSource>, std::string* err) {
    return refusePlaying(err);
}

bool ControllerBay::playing(int) const {
    return false;
}

void ControllerBay::playTapeFrames() {}

void ControllerBay::endFinishedTapes() {}

std::string ControllerBay::playingState(int) const {
    return "";
}

std::map<int, std::string> ControllerBay::playedFiles() const {
    return {};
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

// The system's XInput finds its controllers itself.
void ControllerBay::playVirtualPadsOnly() {}

}  // namespace host_program
