/*
 * Hands out queued lines oldest first, and nullopt at once when none wait.
 */
#include "terminal.h"

namespace swhost {

std::optional<std::string> Terminal::nextLine() {
    if (lines_.empty()) {
        return std::nullopt;
    }
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

}  // namespace swhost
