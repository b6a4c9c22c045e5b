#!/usr/bin/env bash
# Builds the module and runs the demo: no controller or game needed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset release </dev/null
cmake --build --preset release -j "$(nproc)" --target first_light stickweaver </dev/null
exec build/release/bin/first_light "$@"
