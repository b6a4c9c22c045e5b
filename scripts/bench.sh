#!/usr/bin/env bash
# Builds the benchmarks (release preset) and runs each of them with
# repetitions, printing the aggregates and keeping JSON results in
# build/release/bench-results/. Installs what is missing first. Arguments go
# to every benchmark binary, e.g. --benchmark_filter=frame.
set -euo pipefail
cd "$(dirname "$0")/.."

# Google Benchmark is in the base set; muparser is the evaluator's yardstick.
scripts/install-deps.sh libbenchmark-dev libmuparser-dev

benchmarks=(bench_frame bench_evaluator bench_growth bench_templates bench_tape)

cmake --preset release </dev/null
cmake --build --preset release -j "$(nproc)" --target "${benchmarks[@]}" </dev/null

results=build/release/bench-results
mkdir -p "$results"
for bench in "${benchmarks[@]}"; do
  echo "== $bench"
  # The machine may be shared: medians of five runs wobble less than one run.
  "build/release/bin/$bench" \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/$bench.json" --benchmark_out_format=json "$@" </dev/null
done
