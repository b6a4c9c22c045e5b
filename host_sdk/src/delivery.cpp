#include "host/delivery.h"

namespace host {

std::string deliveryText(const Delivery& delivery) {
    if (delivery.kind == Delivery::Kind::Executed) {
        return "execute \"" + delivery.line + "\" (log flag " + (delivery.logFlag ? "on" : "off") +
               ")";
    }
    std::string text = "set " + delivery.variable + " to " + delivery.delivered;
    if (delivery.outcome.verdict != ValueVerdict::Taken) {
        text += ": " + verdictDone(delivery.outcome, delivery.value);
    }
    return text;
}

std::string traceLine(const Delivery& delivery, const std::string& plugin, std::uint64_t frame) {
    return "[frame " + std::to_string(frame) + "] " + plugin + ": " + deliveryText(delivery);
}

}  // namespace host
