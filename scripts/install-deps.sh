#!/usr/bin/env bash
# Installs the Debian packages a build needs, and only those that are missing,
# so the set-up commands stay fast on a machine that already has them.
# Usage: scripts/install-deps.sh [extra-package ...]
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libedit-dev
  libfmt-dev libfast-float-dev libcli11-dev
  # The host program's manual page, made from its guide at build time, and
  # man with groff, which check that it renders without a warning.
  lowdown man-db groff-base
  tmux procps binutils locales clang-format
  # dpkg-shlibdeps, which finds the Debian package's dependencies.
  dpkg-dev
  # FuzzedDataProvider.h, which every build with tests needs for the replay of
  # the dispatch fuzzer's seeds when it is not compiled with clang.
  libclang-rt-14-dev
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi

if ((${#missing[@]} > 0)); then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq </dev/null
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" </dev/null
fi

# The number-text tests run once under a locale whose decimal point is ','.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

