/*
 * Puts into words where the followed values come from and what changes them next, by combining the
 * last poll's decision, the slot whose values are held, and the controller index as it is now.
 */
#include "tools/plugin_pad.h"

namespace host_program {
namespace {

std::string slotText(int slot) {
    return "slot " + std::to_string(slot);
}

std::string whatTakesASlot() {
    return "no slot taken yet: a trigger past " + std::to_string(sw::kTriggerIdleMax) +
           " or a stick past " + std::to_string(sw::kStickIdleMax) + " takes one";
}

}  // namespace

std::string PluginPad::source(int indexNow) const {
    // The index must still name the slot last read; if it was changed since, the text below tells
    // what the next active frame will read instead.
    if (last_ && last_->change == sw::PadChange::Read && last_->slot == indexNow) {
        return slotText(indexNow) + ", which the plug-in is locked to";
    }
    std::string text;
    if (heldFrom_ && heldSlotStopped_) {
        text = "held since " + slotText(*heldFrom_) + " stopped answering; ";
    } else if (last_ && last_->change == sw::PadChange::Lost) {
        text = slotText(last_->slot) + " stopped answering; ";
    }
    if (indexNow == sw::kAutoFind) {
        text += whatTakesASlot();
    } else if (last_ && last_->change == sw::PadChange::Taken && last_->slot == indexNow) {
        text += slotText(indexNow) + " taken: read from the next active frame";
    } else {
        text += slotText(indexNow) +
                ", which the plug-in is locked to: read from the next active frame";
    }
    if (!heldFrom_) {
        return text + "; values are 0";
    }
    // When the held slot stopped, the opening words already name it, so it is not named twice.
    if (!heldSlotStopped_) {
        text += "; values held from " + slotText(*heldFrom_);
    }
    return text;
}

}  // namespace host_program
