#!/usr/bin/env bash
# Runs one Windows program of ours under Wine the way the tests need it: a
# private prefix, no display, no standard input and no Wine diagnostics, so
# the program's own output and exit status are all that come back.
# Usage: scripts/wine-run.sh PROGRAM.exe [ARG ...]
# WINEPREFIX names the prefix (default build/windows/wine-prefix); it is made
# on first use. WINE names the loader (default /usr/lib/wine/wine64) and
# WINE_SERVER_BINARY its server (default /usr/lib/wine/wineserver64).
set -euo pipefail

wine=${WINE:-/usr/lib/wine/wine64}
server=${WINE_SERVER_BINARY:-/usr/lib/wine/wineserver64}
prefix=${WINEPREFIX:-$(cd "$(dirname "$0")/.." && pwd)/build/windows/wine-prefix}

export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No Mono or Gecko: the prefix must never ask to fetch or install them.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Should wine have to start a server itself, Debian's wrapper starts one that
# quits as soon as the last program ends.
export WINESERVER=/usr/lib/wine/wineserver

# Wine's server and its background processes (services, devices) inherit the
# standard output and error of whichever program starts them, and keep them
# open for seconds after that program ends, so whoever reads them (CTest,
# test discovery, a pipe) would wait for them. So they are started here, cut
# off from the output, and the server lingers a few seconds so a run of tests
# shares them. A lock keeps concurrent callers from racing to start them, and
# makes the first caller alone create the prefix (which takes seconds).
# Nothing started under the lock may inherit it, or the lock would stay held
# for as long as the server lives.
quietly() { "$@" </dev/null >/dev/null 2>&1 9>&-; }

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [[ ! -e $prefix/.stickweaver-ready ]]; then
  quietly "$server" -p5 || true
  if ! "$wine" wineboot --init </dev/null >"$prefix.boot.log" 2>&1 9>&-; then
    echo "wine-run: could not make the Wine prefix $prefix (see $prefix.boot.log)" >&2
    exit 1
  fi
  touch "$prefix/.stickweaver-ready"
elif quietly "$server" -p5; then
  # A fresh server (a running one answers 2): start the session's background
  # processes now, before the program can hand them its output.
  quietly "$wine" cmd.exe /c exit || true
fi
exec 9>&-

exec "$wine" "$@" </dev/null
