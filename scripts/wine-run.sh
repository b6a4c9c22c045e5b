#!/usr/bin/env bash
# Runs one Windows program of ours under Wine the way the tests need it: a
# private prefix, no display, no standard input and no Wine diagnostics, so
# the program's own output and exit status are all that come back.
# Usage: scripts/wine-run.sh PROGRAM.exe [ARG ...]
# WINEPREFIX names the prefix (default build/windows/wine-prefix); it is made
# on first use. WINE names the loader (default /usr/lib/wine/wine64).
set -euo pipefail

wine=${WINE:-/usr/lib/wine/wine64}
prefix=${WINEPREFIX:-$(cd "$(dirname "$0")/.." && pwd)/build/windows/wine-prefix}

export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No Mono or Gecko: the prefix must never ask to fetch or install them.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# Making a prefix takes seconds, so it happens once: the first caller makes it
# under a lock while any others started alongside wait for it.
ready=$prefix/.stickweaver-ready
if [[ ! -e $ready ]]; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [[ ! -e $ready ]]; then
    if ! "$wine" wineboot --init </dev/null >"$prefix.boot.log" 2>&1; then
      echo "wine-run: could not make the Wine prefix $prefix (see $prefix.boot.log)" >&2
      exit 1
    fi
    touch "$ready"
  fi
  exec 9>&-
fi

exec "$wine" "$@" </dev/null
