#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sw::checker {

// One thing a template does that its author may not expect: where it is, a
// short name to accept it by, and one sentence that says what is sent instead.
struct Finding {
    std::size_t position = 0;  // a byte of the template
    std::string name;
    std::string sentence;

    bool operator==(const Finding&) const = default;
};

// Adds finding unless one of the same name at the same position is there.
void addFinding(std::vector<Finding>& findings, Finding finding);

// Sorted by position, then name.
void sortFindings(std::vector<Finding>& findings);

}  // namespace sw::checker
