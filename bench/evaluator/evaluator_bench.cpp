// stickweaver's evaluateExpression against muparser on the arithmetic words
// that templates produce. Both parse and evaluate each word on every call.

#include <benchmark/benchmark.h>
#include <muParser.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "arithmetic_words.h"
#include "comparison_reporter.h"
#include "stickweaver/templates/expression_evaluator.h"

namespace {

// The reporter finds its two benchmarks by these names, so the registrations and main share the
// constants.
constexpr const char* kOurs = "evaluate/stickweaver";
constexpr const char* kTheirs = "evaluate/muparser";

// Makes owning strings before the timed loops start, so copying the table is neither timed nor
// counted as allocations.
std::vector<std::string> wordTexts() {
    return {kArithmeticWords.begin(), kArithmeticWords.end()};
}

// A word on which the two disagree, described; nullopt when all agree.
// Timing them would compare two different calculations.
std::optional<std::string> firstDisagreement(const std::vector<std::string>& words) {
    mu::Parser parser;
    for (const std::string& word : words) {
        double ours = 0.0;
        double theirs = 0.0;
        try {
            ours = sw::evaluateExpression(word);
            parser.SetExpr(word);
            theirs = parser.Eval();
        } catch (const mu::Parser::exception_type& error) {
            return "muparser refuses '" + word + "': " + error.GetMsg();
        } catch (const std::exception& error) {
            return "stickweaver refuses '" + word + "': " + error.what();
        }
        // The comparison is exact, with no tolerance: a difference in the last bit counts as a
        // disagreement, and so does a NaN on either side.
        if (ours != theirs) {
            char values[96];
            // Seventeen significant digits tell any two different doubles apart, so the message
            // shows even a last-bit difference. A number takes at most 24 characters, so both and
            // the text between them fit in 96 bytes.
            std::snprintf(values, sizeof values, "%.17g against muparser's %.17g", ours, theirs);
            return "'" + word + "' gives " + values;
        }
    }
    return std::nullopt;
}

// One iteration evaluates the whole table, so an item is a single word: 1000 iterations over 12
// words are 12000 items.
void setItemsPerTable(benchmark::State& state, std::size_t words) {
    state.SetItemsProcessed(state.iterations() * static_cast<benchmark::IterationCount>(words));
}

void evaluateWithStickweaver(benchmark::State& state) {
    const std::vector<std::string> words = wordTexts();
    // Checked before the allocation count starts, which keeps the check's own parser and strings
    // out of the figure.
    if (const auto disagreement = firstDisagreement(words)) {
        state.SkipWithError(disagreement->c_str());
        // The reporter sees the skipped run as failed, so no ratio is given for words on which the
        // two differ.
        return;
    }
    const allocation_count::TimedLoopAllocations allocations;
    for (auto _ : state) {
        for (const std::string& word : words) {
            // DoNotOptimize keeps the result in use; otherwise the compiler might drop a call
            // whose value nobody reads.
            benchmark::DoNotOptimize(sw::evaluateExpression(word));
        }
    }
    allocations.publish(state, "allocs_per_table");
    setItemsPerTable(state, words.size());
}
// Both benchmarks use the same unit, which the ratio needs: the reporter's adjusted times are in
// the unit of their run.
BENCHMARK(evaluateWithStickweaver)->Name(kOurs)->Unit(benchmark::kNanosecond);

void evaluateWithMuparser(benchmark::State& state) {
    const std::vector<std::string> words = wordTexts();
    if (const auto disagreement = firstDisagreement(words)) {
        state.SkipWithError(disagreement->c_str());
        return;
    }
    // One parser serves all the words, so the cost of constructing it stays outside the loop and
    // only setting and evaluating a text is measured.
    mu::Parser parser;
    const allocation_count::TimedLoopAllocations allocations;
    for (auto _ : state) {
        for (const std::string& word : words) {
            // A new text each time, so muparser parses it again as we do.
            parser.SetExpr(word);
            benchmark::DoNotOptimize(parser.Eval());
        }
    }
    allocations.publish(state, "allocs_per_table");
    setItemsPerTable(state, words.size());
}
BENCHMARK(evaluateWithMuparser)->Name(kTheirs)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    // Initialize takes the flags it knows out of argv, so anything left over is reported as
    // unrecognized and ends the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    ComparisonReporter reporter(kOurs, kTheirs,
                                isatty(STDOUT_FILENO) != 0 ? benchmark::ConsoleReporter::OO_Color
                                                           : benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Needs the finished run, because the reporter gathers its times during it. When a filter
    // leaves out one of the two benchmarks, this prints the line that says there is no comparison.
    reporter.writeVerdict(std::cout, "evaluateExpression", "muparser");
    benchmark::Shutdown();
    return 0;
}
