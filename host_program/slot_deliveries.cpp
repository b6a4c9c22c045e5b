#include "slot_deliveries.h"

#include "stickweaver/templates/delivery_rules.h"

namespace swhost {
namespace {

bool deliveryMatches(const host::HostModel::Delivery& delivery, const std::string& line) {
    if (line.empty()) {
        return false;
    }
    if (delivery.kind == host::HostModel::Delivery::Kind::Executed) {
        return delivery.line == line;
    }
    // Only a line routed as a candidate is ever set directly, and only with
    // ForceExecute off and without the log flag.
    const sw::DeliveryRoute route = sw::deliveryRoute(line, false, false);
    return route.candidate && route.candidate->name == delivery.variable;
}

}  // namespace

void SlotDeliveries::onDelivery(const host::HostModel::Delivery& delivery) {
    if (!frameLines_) {
        frameLines_ = linesNow_();
    }
    for (std::size_t slot = nextSlot_; slot < frameLines_->size(); ++slot) {
        if (deliveryMatches(delivery, (*frameLines_)[slot])) {
            lastDelivered_[slot] = (*frameLines_)[slot];
            nextSlot_ = slot + 1;
            return;
        }
    }
}

void SlotDeliveries::endFrame() {
    nextSlot_ = 0;
    frameLines_.reset();
}

}  // namespace swhost
