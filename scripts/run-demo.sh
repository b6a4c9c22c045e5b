#!/usr/bin/env bash
# Builds the host program and the module and plays the demo: a virtual pad
# drives templates on game variables, no controller or game needed. Extra
# arguments go to stickweaver-host.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset release </dev/null
cmake --build --preset release -j "$(nproc)" --target stickweaver-host stickweaver </dev/null
exec build/release/bin/stickweaver-host --script examples/demo.txt "$@"
