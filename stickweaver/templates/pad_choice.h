#pragma once

#include <concepts>
#include <cstdint>
#include <optional>

#include "stickweaver/templates/controller_values.h"

namespace sw {

// Which controller the plug-in reads, and what it reads from it, in one call
// of its poll. The module's poll acts on the decision (publishes the values,
// writes the index); the host follows the plug-in by asking the same function
// with what the controller layer served the module, so what explain and the
// live view show is what the plug-in uses.

inline constexpr int kAutoFind = -1;
inline constexpr int kControllerSlots = 4;

// Auto-find passes over a controller whose triggers are at most 10 and whose
// stick axes are each at most 5000 away from the centre; buttons never count.
inline constexpr int kTriggerIdleMax = 10;
inline constexpr int kStickIdleMax = 5000;

bool padIsIdle(const RawGamepad& pad);

enum class PadChange : std::uint8_t {
    Read,       // the locked slot answered: its values are published
    Taken,      // auto-find took a slot; it is read from the next call on
    NoneTaken,  // auto-find found no slot that answers and moves
    Lost,       // the locked slot did not answer: back to auto-find
};

struct PadDecision {
    PadChange change = PadChange::NoneTaken;
    int slot = kAutoFind;  // the slot read, taken or lost; kAutoFind with NoneTaken
    std::optional<ControllerReadings> values;  // with Read
    int newIndex = kAutoFind;                  // the controller index after the call
    bool writesIndex = false;                  // with Taken and Lost
};

// Reads a slot: the raw pad, or nullopt when the slot does not answer.
template <typename T>
concept SlotReader = requires(T& read, int slot) {
    { read(slot) } -> std::convertible_to<std::optional<RawGamepad>>;
};

// The poll's decision for controllerIndex: -1 searches slots 0 to 3 in order
// and takes the first that answers and is not idle; any other index reads
// that slot (a slot outside 0 to 3 never answers). Reads each slot at most
// once, and no slot beyond the one that decides.
template <SlotReader Read>
PadDecision choosePad(int controllerIndex, Read& read) {
    PadDecision decision;
    decision.newIndex = controllerIndex;
    if (controllerIndex == kAutoFind) {
        for (int slot = 0; slot < kControllerSlots; ++slot) {
            const std::optional<RawGamepad> pad = read(slot);
            if (pad && !padIsIdle(*pad)) {
                return {PadChange::Taken, slot, std::nullopt, slot, true};
            }
        }
        return decision;
    }
    const std::optional<RawGamepad> pad = read(controllerIndex);
    if (!pad) {
        return {PadChange::Lost, controllerIndex, std::nullopt, kAutoFind, true};
    }
    return {PadChange::Read, controllerIndex, readingsFromGamepad(*pad), controllerIndex, false};
}

}  // namespace sw
