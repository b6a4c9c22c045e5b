/*
 * Hands over queued lines, first in first out, and the end and clear requests, where reading a
 * request also resets it.
 */
#include "terminal/terminal.h"

#include <utility>

namespace host_program {

std::optional<InputLine> Terminal::nextLine() {
    if (lines_.empty()) {
        return std::nullopt;
    }
    InputLine line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

bool Terminal::takeEndRequest() {
    return std::exchange(endRequested_, false);
}

bool Terminal::takeClearRequest() {
    return std::exchange(clearRequested_, false);
}

}  // namespace host_program
