#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host_program {

// How many typed lines the console remembers, in a session and in the
// history file.
inline constexpr std::size_t kHistoryLength = 1000;

// The typed lines the Up and Down keys walk, oldest first, for a terminal
// that keeps them itself (libedit keeps its own, with the same rules): an
// empty line and a repeat of the newest are not added, and the oldest go
// once there are kHistoryLength.
class LineHistory {
public:
    void add(const std::string& line);
    // In place of the lines kept, as if each had been added in turn.
    void replace(const std::vector<std::string>& lines);
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

}  // namespace host_program
