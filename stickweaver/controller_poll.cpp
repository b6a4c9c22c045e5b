#include "stickweaver/stickweaver.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/pad_choice.h"
#include "stickweaver/xinput_pad.h"

void stickweaver::setControllerIndex(CVarManagerWrapper& manager, int slot) {
    // A host that lost the variable must not bring the plug-in down: skip the
    // write then, and auto-find simply runs again next frame.
    if (CVarWrapper index = manager.getCvar(sw::kControllerIndexSetting)) {
        index.setValue(slot);
    }
}

void stickweaver::pollController(std::shared_ptr<CVarManagerWrapper> manager) {
    auto read = [](int slot) { return sw::readXInputSlot(slot); };
    const sw::PadDecision decision = sw::choosePad(*controllerIndex, read);
    // A taken slot is read from the next call on; a lost one leaves the
    // values frozen at the last good read.
    if (decision.values) {
        sw::ControllerValues = *decision.values;
    }
    if (decision.writesIndex) {
        setControllerIndex(*manager, decision.newIndex);
    }
}
