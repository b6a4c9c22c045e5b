#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// The console report, plus a verdict on two of its benchmarks: how many times
// faster one ran than the other, by the median CPU time per iteration (or by
// the median of the repetitions when no median aggregate was reported).
class ComparisonReporter : public benchmark::ConsoleReporter {
public:
    ComparisonReporter(std::string ours, std::string theirs, OutputOptions options);

    void ReportRuns(const std::vector<Run>& reports) override;

    // Writes "<ours>: N.N times faster than <theirs>", or the other way round,
    // or why there is no verdict. labelOurs and labelTheirs name the two.
    void writeVerdict(std::ostream& out, const std::string& labelOurs,
                      const std::string& labelTheirs) const;

private:
    struct Timings {
        std::vector<double> repetitions;
        std::vector<double> medians;
        bool failed = false;
    };
    // The median time per iteration, or a negative value when there is none.
    static double medianOf(const Timings& timings);

    std::string ours_;
    std::string theirs_;
    std::map<std::string, Timings> timings_;
};
