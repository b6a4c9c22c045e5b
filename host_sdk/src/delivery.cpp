/*
 * Puts a delivery into words, either alone or as a trace line led by the frame number and plug-in
 * name. The appending functions extend the caller's string, and the returning ones start them on
 * an empty string.
 */
#include "host/delivery.h"

namespace host {
namespace {

// Appended in place: a trace writes one of these for every delivery.
void appendDeliveryText(std::string& text, const Delivery& delivery) {
    if (delivery.kind == Delivery::Kind::Executed) {
        text += "execute \"";
        text += delivery.line;
        text += "\" (log flag ";
        text += delivery.logFlag ? "on" : "off";
        text += ')';
        return;
    }
    text += "set ";
    text += delivery.variable;
    text += " to ";
    text += delivery.delivered;
    // A value taken as given needs no more words; otherwise what became of it follows.
    if (delivery.outcome.verdict != ValueVerdict::Taken) {
        text += ": ";
        text += verdictDone(delivery.outcome, delivery.value);
    }
}

}  // namespace

std::string deliveryText(const Delivery& delivery) {
    std::string text;
    appendDeliveryText(text, delivery);
    return text;
}

std::string traceLine(const Delivery& delivery, const std::string& plugin, std::uint64_t frame) {
    std::string line;
    appendTraceLine(line, delivery, plugin, frame);
    return line;
}

// Frame 7, plug-in demo and the executed line jump give: [frame 7] demo: execute "jump" (log flag
// off).
void appendTraceLine(std::string& text, const Delivery& delivery, const std::string& plugin,
                     std::uint64_t frame) {
    text += "[frame ";
    text += std::to_string(frame);
    text += "] ";
    text += plugin;
    text += ": ";
    appendDeliveryText(text, delivery);
}

}  // namespace host
