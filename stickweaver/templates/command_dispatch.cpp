#include "stickweaver/templates/command_dispatch.h"

#include <string>

#include "stickweaver/stickweaver.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/template_frame.h"

namespace sw {
std::uint32_t frameCounter = 0;
}

namespace {

// The settings as the plug-in holds them, read at the moment the frame asks.
struct BoundSettings {
    const stickweaver& plugin;

    // Read in place rather than copied: only the console can change it, and
    // the console runs no earlier than the delivery, after the turn's last read.
    sw::TextView templateText(std::size_t slot) const { return *plugin.commands[slot]; }
    int logMode() const { return *plugin.logMode; }
    bool forceExecute() const { return *plugin.forceExecute; }
};

// Delivers through the host's console: the direct set when the frame routed
// the line as a candidate and the host knows the name, executeCommand
// otherwise. Whatever executeCommand raises passes on.
struct HostConsole {
    CVarManagerWrapper& console;

    void deliver(const sw::SlotDelivery& delivery) {
        if (delivery.route.candidate && trySet(*delivery.route.candidate)) {
            return;
        }
        console.executeCommand(std::string(delivery.line), delivery.logFlag);
    }

    bool trySet(const sw::DirectSetCandidate& candidate) {
        // A host that fails here must not lose the line: it still goes to the console.
        try {
            CVarWrapper variable = console.getCvar(std::string(candidate.name));
            if (!variable) {
                return false;
            }
            variable.setValue(candidate.value);
            return true;
        } catch (...) {
            return false;
        }
    }
};

}  // namespace

void stickweaver::processCommands() {
    BoundSettings settings{*this};
    HostConsole console{*cvarManager};
    frame_.run(sw::ControllerValues, lastCommands, sw::frameCounter, settings, console);
}
