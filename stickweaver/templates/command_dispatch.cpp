#include "stickweaver/templates/command_dispatch.h"

#include <optional>
#include <string>
#include <utility>

#include "stickweaver/stickweaver.h"
#include "stickweaver/templates/delivery_rules.h"
#include "stickweaver/templates/template_line.h"

namespace sw {
std::uint32_t frameCounter = 0;
}

void stickweaver::processCommands() {
    // Unsigned, so the wrap after 2^32 active frames is well defined.
    ++sw::frameCounter;
    for (std::size_t slot = 0; slot < sw::kTemplateSlots; ++slot) {
        // Read in place rather than copied: only the console can change it,
        // and the console runs no earlier than the delivery, after its last read.
        const sw::Text* line = lines_[slot].yield(*commands[slot]);
        if (line == nullptr) {
            continue;
        }
        const std::optional<bool> logFlag =
            sw::deliveryLogFlag(*logMode, sw::frameCounter, *line != lastCommands[slot]);
        if (!logFlag) {
            continue;
        }
        deliver(*line, *logFlag);
        lastCommands[slot] = *line;
    }
}

void stickweaver::deliver(const std::string& line, bool logFlag) {
    sw::DeliveryRoute route = sw::deliveryRoute(line, *forceExecute, logFlag);
    if (route.candidate && tryDirectSet(*route.candidate)) {
        return;
    }
    cvarManager->executeCommand(line, logFlag);
}

bool stickweaver::tryDirectSet(sw::DirectSetCandidate& candidate) {
    // A host that fails here must not lose the line: it still goes to the console.
    try {
        CVarWrapper variable = cvarManager->getCvar(std::move(candidate.name));
        if (!variable) {
            return false;
        }
        variable.setValue(candidate.value);
        return true;
    } catch (...) {
        return false;
    }
}
