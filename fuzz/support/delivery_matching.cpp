/*
 * Explains the deliveries seen in one pass by the slots' lines before and after it.
 * deliveriesFitSlots starts a recursive search that moves forward through the slots and asks
 * deliveryFits about each pairing it tries.
 */
#include "delivery_matching.h"

namespace delivery_matching {

bool lineSetsVariable(const std::string& line, const std::string& variable) {
    const std::size_t blank = line.find(' ');
    // Without a blank, find gives npos, which matches no name's length. "lt 0.5" sets lt, while
    // "lt 0.5 1" fails on its second blank.
    return blank == variable.size() && line.compare(0, blank, variable) == 0 &&
           line.find(' ', blank + 1) == std::string::npos;
}

bool deliveryFits(const SeenDelivery& delivery, const std::string& line) {
    return delivery.directSet ? lineSetsVariable(line, delivery.variable) : delivery.line == line;
}

namespace {

struct Fitting {
    const SlotLines& before;
    const SlotLines& after;
    const std::vector<SeenDelivery>& deliveries;

    bool restUnchanged(std::size_t slot) const {
        for (; slot < kSlots; ++slot) {
            if (before[slot] != after[slot]) {
                return false;
            }
        }
        return true;
    }

    // Nine slots and at most nine deliveries: trying every way is cheap.
    bool fits(std::size_t delivery, std::size_t slot) const {
        if (delivery == deliveries.size()) {
            return restUnchanged(slot);
        }
        // Taking the first fitting slot is not enough. With before {a, x}, after {a, a} and one
        // delivery a, slot 0 fits but leaves slot 1's change unexplained, so the search comes
        // back, passes over slot 0 and uses slot 1.
        for (; slot < kSlots; ++slot) {
            if (deliveryFits(deliveries[delivery], after[slot]) && fits(delivery + 1, slot + 1)) {
                return true;
            }
            // A slot whose line changed must have delivered; it cannot be passed over.
            if (before[slot] != after[slot]) {
                return false;
            }
        }
        return false;
    }
};

}  // namespace

bool deliveriesFitSlots(const SlotLines& before, const SlotLines& after,
                        const std::vector<SeenDelivery>& deliveries) {
    if (deliveries.size() > kSlots) {
        return false;
    }
    return Fitting{before, after, deliveries}.fits(0, 0);
}

}  // namespace delivery_matching
