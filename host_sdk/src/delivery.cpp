#include "host/delivery.h"

namespace host {

std::string traceLine(const Delivery& delivery, const std::string& plugin, std::uint64_t frame) {
    std::string text = "[frame " + std::to_string(frame) + "] " + plugin + ": ";
    if (delivery.kind == Delivery::Kind::Executed) {
        return text + "execute \"" + delivery.line + "\" (log flag " +
               (delivery.logFlag ? "on" : "off") + ")";
    }
    text += "set " + delivery.variable + " to " + delivery.delivered;
    if (delivery.outcome.verdict != ValueVerdict::Taken) {
        text += ": " + verdictDone(delivery.outcome, delivery.value);
    }
    return text;
}

}  // namespace host
