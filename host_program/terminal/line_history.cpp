/*
 * Maintains a bounded list of typed lines, dropping the front one before an append when the list
 * is full.
 */
#include "terminal/line_history.h"

namespace host_program {

void LineHistory::add(const std::string& line) {
    if (line.empty() || (!lines_.empty() && lines_.back() == line)) {
        return;
    }
    if (lines_.size() == kHistoryLength) {
        lines_.erase(lines_.begin());
    }
    lines_.push_back(line);
}

void LineHistory::replace(const std::vector<std::string>& lines) {
    lines_.clear();
    // Going through add applies the same checks to loaded lines: a, a, b is kept as a, b.
    for (const std::string& line : lines) {
        add(line);
    }
}

}  // namespace host_program
