#!/usr/bin/env bash
# Builds everything and runs every test: the debug build, then the
# sanitizer build. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
for preset in debug sanitize; do
  cmake --preset "$preset" </dev/null
  cmake --build --preset "$preset" -j "$jobs" </dev/null
  ctest --preset "$preset" -j "$jobs" </dev/null
done
