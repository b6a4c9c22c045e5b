#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz, clang) and runs each of them for
# SECONDS seconds (default 60) from its committed seeds in fuzz/corpus/<target>
# with the dictionary fuzz/templates.dict. Inputs that reach new code go to
# build/fuzz/runs/<target>/corpus (kept between runs, never into the seeds);
# an input that breaks a check goes to build/fuzz/runs/<target>/findings.
# Exits non-zero when any target found something, naming the input.
# Installs what is missing first. Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS]  (a whole number of seconds per target)" >&2
  exit 2
fi

scripts/install-deps.sh clang libclang-rt-14-dev
cmake --preset fuzz </dev/null
# The build preset builds only the fuzz targets.
cmake --build --preset fuzz -j 2 </dev/null

targets=(expression_fuzzer substitution_fuzzer command_line_fuzzer templates_fuzzer
         direct_set_fuzzer dispatch_fuzzer settings_rewrite_fuzzer tape_fuzzer checker_fuzzer)
runs=build/fuzz/runs
export UBSAN_OPTIONS=print_stacktrace=1
failed=()
for target in "${targets[@]}"; do
  corpus=$runs/$target/corpus
  findings=$runs/$target/findings
  log=$runs/$target/last-run.log
  mkdir -p "$corpus" "$findings"
  echo "== $target: ${seconds} s"
  # One process per target: the machine has two cores. A single input
  # taking longer than 25 s counts as a hang.
  if "build/fuzz/bin/$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
      -dict=fuzz/templates.dict -artifact_prefix="$findings/" \
      "$corpus" "fuzz/corpus/$target" </dev/null >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$log" |
      sed 's/^stat::/   /'
  else
    failed+=("$target")
    tail -n 40 "$log"
    echo "!! $target found a fault; the input that shows it:"
    grep -o 'Test unit written to .*' "$log" | sed 's/^Test unit written to /   /' || true
    echo "   (whole log: $log; replay: build/fuzz/bin/$target INPUT)"
  fi
done

if ((${#failed[@]} > 0)); then
  echo "Fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
echo "Fuzzing found nothing in ${#targets[@]} targets, ${seconds} s each."
