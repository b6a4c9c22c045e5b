#include "controller/xinput_sdl.h"

#include "controller/xinput.h"
#include "controller_slots.h"
#include "sdl_subsystem.h"

extern "C" DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state) {
    if (userIndex >= XUSER_MAX_COUNT || state == nullptr) {
        return ERROR_BAD_ARGUMENTS;
    }
    // A C function called from the module: nothing may escape it. Only a
    // failed allocation or lock could throw here.
    try {
        return processSlots().readState(userIndex, *state);
    } catch (...) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
}

namespace xinput_sdl {

ServedSlots takeServed() {
    return processSlots().takeServed();
}

void pump() {
    processSlots().pumpNow();
}

std::vector<ConnectedController> connectedControllers() {
    return processSlots().connected();
}

void findControllersWithoutWatching() {
    watchNoDeviceServices();
}

void queueControllerEvents(bool queue) {
    processSlots().queueEvents(queue);
}

void stop() {
    processSlots().stop();
}

}  // namespace xinput_sdl
