#!/usr/bin/env bash
# Builds the template playground (the pipeline in WebAssembly and the page
# around it) and serves it on this machine only, printing the address.
# Usage: scripts/playground.sh [PORT]   (default 8015; Ctrl-C stops the server)
# The built folder, build/web/playground, also works opened from the file
# system or copied to any static server.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8015}

# Emscripten with its prebuilt system libraries, the parser its optimiser
# loads from Node's module path, and Python for the tiny server.
scripts/install-deps.sh emscripten node-acorn python3

cmake --preset web </dev/null >/dev/null
cmake --build --preset web -j2 --target playground_page </dev/null

page_dir=build/web/playground
echo "stickweaver playground: http://127.0.0.1:${port}/"
exec python3 -m http.server --bind 127.0.0.1 --directory "$page_dir" "$port"
