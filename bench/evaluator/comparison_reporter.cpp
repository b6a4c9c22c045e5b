/*
 * Collects the CPU times of two named benchmarks as the library reports them, then turns them into
 * one ratio. ReportRuns files the times by benchmark name and passes every run on to the normal
 * console report. writeVerdict only reads what was filed, so it has to come after the benchmarks
 * have run.
 */
#include "comparison_reporter.h"

#include <algorithm>
#include <cstdio>
#include <utility>

ComparisonReporter::ComparisonReporter(std::string ours, std::string theirs, OutputOptions options)
    : benchmark::ConsoleReporter(options), ours_(std::move(ours)), theirs_(std::move(theirs)) {}

void ComparisonReporter::ReportRuns(const std::vector<Run>& reports) {
    for (const Run& run : reports) {
        // function_name carries no repetition suffix, so it can be compared with the registered
        // name as it stands.
        const std::string name = run.run_name.function_name;
        if (name != ours_ && name != theirs_) {
            continue;
        }
        Timings& timings = timings_[name];
        if (run.error_occurred) {
            // One failed repetition rules out the whole benchmark: medianOf then ignores the times
            // that were gathered.
            timings.failed = true;
        } else if (run.run_type == Run::RT_Iteration) {
            timings.repetitions.push_back(run.GetAdjustedCPUTime());
        } else if (run.aggregate_name == "median") {
            timings.medians.push_back(run.GetAdjustedCPUTime());
        }
    }
    benchmark::ConsoleReporter::ReportRuns(reports);
}

double ComparisonReporter::medianOf(const Timings& timings) {
    if (timings.failed) {
        return -1.0;
    }
    if (!timings.medians.empty()) {
        return timings.medians.back();
    }
    std::vector<double> sorted = timings.repetitions;
    if (sorted.empty()) {
        return -1.0;
    }
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    // An even count averages the two middle times: 4, 6, 10 and 20 give (6 + 10) / 2 = 8.
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
}

void ComparisonReporter::writeVerdict(std::ostream& out, const std::string& labelOurs,
                                      const std::string& labelTheirs) const {
    const auto timeOf = [this](const std::string& name) {
        const auto found = timings_.find(name);
        return found == timings_.end() ? -1.0 : medianOf(found->second);
    };
    const double oursTime = timeOf(ours_);
    const double theirsTime = timeOf(theirs_);
    if (oursTime <= 0.0 || theirsTime <= 0.0) {
        out << labelOurs << ": no comparison with " << labelTheirs
            << " (one of the two did not run or failed)\n";
        return;
    }
    char ratio[32];
    // The larger time is divided by the smaller, so the ratio is at least 1: 50 against 200 reads
    // 4.0 times faster, 200 against 50 reads 4.0 times slower.
    const bool oursFaster = theirsTime >= oursTime;
    std::snprintf(ratio, sizeof ratio, "%.1f",
                  oursFaster ? theirsTime / oursTime : oursTime / theirsTime);
    if (oursFaster) {
        out << labelOurs << ": " << ratio << " times faster than " << labelTheirs << '\n';
    } else {
        out << labelOurs << ": " << ratio << " times slower than " << labelTheirs << '\n';
    }
}
