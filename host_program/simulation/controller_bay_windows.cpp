// The controller bay on Windows: the module reads the system's XInput, which
// takes real controllers only, so the host lists and watches those and has no
// virtual pads to plug.
#include "console/failure.h"
#include "controller/xinput.h"
#include "simulation/controller_bay.h"

namespace host_program {

const char* ControllerBay::padHelp() {
    return "Virtual pad (not in the Windows build, which reads XInput's real controllers)";
}

bool ControllerBay::padCommand(const CommandArgs&, std::string* err) {
    return fail(err,
                "virtual pads need the SDL controller layer; this Windows build reads XInput, "
                "which takes real controllers only");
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

void ControllerBay::unplugAll() {
    seen_ = connected();
}

}  // namespace host_program
