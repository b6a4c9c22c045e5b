/*
 * Keeps a list of findings free of repeats and puts it in a fixed order.
 */
#include "stickweaver/checker/finding.h"

#include <algorithm>
#include <tuple>

namespace sw::checker {

void addFinding(std::vector<Finding>& findings, Finding finding) {
    // The sentence is not compared, so the one added first for a name and position stays.
    const bool known = std::any_of(findings.begin(), findings.end(), [&](const Finding& held) {
        return held.position == finding.position && held.name == finding.name;
    });
    if (!known) {
        findings.push_back(std::move(finding));
    }
}

void sortFindings(std::vector<Finding>& findings) {
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        return std::tie(a.position, a.name) < std::tie(b.position, b.name);
    });
}

}  // namespace sw::checker
