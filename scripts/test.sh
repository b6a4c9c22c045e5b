#!/usr/bin/env bash
# Builds everything and runs every test: the debug build, the optimised
# release build (with the benchmarks, which are built but not run), the
# sanitizer build, then the native form (a Windows DLL cross-built with
# mingw-w64, its tests run under Wine), then the template pipeline in
# WebAssembly (run under Node) with the playground page (run in headless
# Chromium against the debug build's host program), then a short run of
# every fuzz target.
# Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

# The cross compilers, the Windows headers and import libraries (XInput among
# them), the cross binutils whose objdump reads the DLL's headers, and Wine to
# run the Windows programs. GoogleTest is built for Windows from the sources
# that the base set installs.
windows_packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 wine64
)
# The release build also builds the benchmarks, muparser's among them.
scripts/install-deps.sh "${windows_packages[@]}" libmuparser-dev

# Emscripten with its prebuilt system libraries, and the parser that its
# optimiser loads from Node's module path; Chromium, in which the web
# preset's tests run the playground page, driven by puppeteer-core at the
# version package-lock.json pins (it uses this Chromium and downloads none).
scripts/install-deps.sh emscripten node-acorn chromium
npm ci --no-audit --no-fund </dev/null

jobs=$(nproc)
for preset in debug release sanitize windows web; do
  cmake --preset "$preset" </dev/null
  cmake --build --preset "$preset" -j "$jobs" </dev/null
  ctest --preset "$preset" -j "$jobs" --output-on-failure </dev/null
done

# As root: the Debian package installed with apt-get plays the demo, then is
# purged and must leave nothing behind.
scripts/check-deb-install.sh build/release

# Fifteen seconds a target replays the seeds and tries new inputs besides;
# scripts/fuzz.sh 600 is the longer run.
scripts/fuzz.sh 15 </dev/null
