#!/usr/bin/env bash
# The playground's benchmark: the nine-template frame in WebAssembly (headless
# Chromium) against the same frames compiled natively, the pipeline on a
# ten-minute tape in WebAssembly (Node) against native, the page's own work
# per update at 60 updates a second, with and without a tape playing, and the
# checker's range and curves in WebAssembly. bench/README.md holds the figures.
# Usage: scripts/bench-playground.sh [--seconds N] [--frames N] [--rounds N]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh emscripten node-acorn chromium
npm ci --no-audit --no-fund </dev/null

cmake --preset web </dev/null >/dev/null
cmake --build --preset web -j2 --target playground_page tape_pipeline_bench native_pipeline_transcript </dev/null
# The web build configures the native pipeline tree; the native frames live there.
cmake --build build/web/native-pipeline --target playground_native_frame_bench tape_pipeline_bench </dev/null

node bench/playground/playground_bench.mjs --page build/web/playground/index.html \
  --native build/web/native-pipeline/bin/playground_native_frame_bench \
  --tape-native build/web/native-pipeline/bin/tape_pipeline_bench \
  --tape-wasm build/web/bin/tape_pipeline_bench.js --work build/web/bench-playground "$@"
node bench/playground/checker_bench.mjs --page build/web/playground/index.html
