#include "stickweaver/templates/command_dispatch.h"

#include <optional>
#include <string>
#include <utility>

#include "stickweaver/stickweaver.h"
#include "stickweaver/templates/command_line.h"
#include "stickweaver/templates/delivery_rules.h"
#include "stickweaver/templates/variable_substitution.h"

namespace sw {
std::uint32_t frameCounter = 0;
}

void stickweaver::processCommands() {
    // Unsigned, so the wrap after 2^32 active frames is well defined.
    ++sw::frameCounter;
    for (std::size_t slot = 0; slot < kTemplateSlots; ++slot) {
        TemplateWork& work = work_[slot];
        // Read in place rather than copied: only the console can change it,
        // and the console runs no earlier than the delivery, after its last read.
        const std::string& templateText = *commands[slot];
        if (templateText.empty()) {
            continue;
        }
        const std::string& substituted = sw::substituteVariables(templateText, work.substitution);
        // Nothing in it follows the controller: the player's own line is left alone.
        if (substituted == templateText) {
            continue;
        }
        if (work.substitution.outputRewritten || !work.lineCurrent) {
            work.lineCurrent = false;
            sw::evaluateCommandLine(substituted, work.line, work.evaluation);
            work.lineCurrent = true;
        }
        const std::optional<bool> logFlag =
            sw::deliveryLogFlag(*logMode, sw::frameCounter, work.line != lastCommands[slot]);
        if (!logFlag) {
            continue;
        }
        deliver(work.line, *logFlag);
        lastCommands[slot] = work.line;
    }
}

void stickweaver::deliver(const std::string& line, bool logFlag) {
    if (!*forceExecute && !logFlag && tryDirectSet(line)) {
        return;
    }
    cvarManager->executeCommand(line, logFlag);
}

bool stickweaver::tryDirectSet(const std::string& line) {
    sw::DirectSetSplit split = sw::splitDirectSet(line);
    if (!split.candidate) {
        return false;
    }
    // A host that fails here must not lose the line: it still goes to the console.
    try {
        CVarWrapper variable = cvarManager->getCvar(std::move(split.candidate->name));
        if (!variable) {
            return false;
        }
        variable.setValue(split.candidate->value);
        return true;
    } catch (...) {
        return false;
    }
}
