#!/usr/bin/env bash
# Makes the three packages in build/packages/: the Debian package and the
# .tar.gz from the optimised Linux build, and the .zip from the optimised
# Windows build. Only what the packages hold is built, not the tests.
# Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-shlibdeps (dpkg-dev) finds the .deb's dependencies; the cross
# compilers make the Windows build, whose configuration starts Wine once.
scripts/install-deps.sh dpkg-dev \
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 wine64

jobs=${JOBS:-$(nproc)}
packages=build/packages
mkdir -p "$packages"

cmake --preset release </dev/null
cmake --build --preset release -j "$jobs" --target stickweaver-host stickweaver \
  stickweaver_host_manual </dev/null
cpack --config build/release/CPackConfig.cmake -B "$packages" </dev/null

cmake --preset windows-release </dev/null
cmake --build --preset windows-release -j "$jobs" --target stickweaver-host stickweaver </dev/null
cpack --config build/windows-release/CPackConfig.cmake -B "$packages" </dev/null

ls -l "$packages"/stickweaver*.deb "$packages"/stickweaver*.tar.gz "$packages"/stickweaver*.zip
