#!/usr/bin/env bash
# Installs the Debian package made from the build folder $1 with apt-get,
# plays the installed demo with the installed host program against the golden
# transcript, then purges the package and checks that none of its files is
# left. Only root can do this; others skip it. An interrupted run still purges.
# Usage: scripts/check-deb-install.sh BUILD_FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $(id -u) -ne 0 ]]; then
  echo "check-deb-install: not root, the installed package is not tried"
  exit 0
fi
build=${1:?usage: scripts/check-deb-install.sh BUILD_FOLDER}
# installed, config-files, not-installed, ...; "absent" when dpkg never knew it.
package_state() {
  dpkg-query -W -f='${db:Status-Status}' stickweaver 2>/dev/null || echo absent
}
if [[ $(package_state) != absent && $(package_state) != not-installed ]]; then
  echo "check-deb-install: a stickweaver package is installed already; it is left alone" >&2
  exit 1
fi

work=$(mktemp -d)
files=()
purge() {
  if [[ $(package_state) != absent && $(package_state) != not-installed ]]; then
    apt-get purge -y -qq stickweaver </dev/null >/dev/null || true
  fi
  rm -rf "$work"
}
trap purge EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" </dev/null >/dev/null
deb=$(echo "$work"/stickweaver_*.deb)
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends "$deb" </dev/null >/dev/null
mapfile -t files < <(dpkg -L stickweaver)

code=0
(cd "$work" && exec stickweaver-host --script /usr/share/stickweaver/examples/demo.txt \
   </dev/null >transcript.out 2>&1) || code=$?
echo "[exit code $code]" >>"$work/transcript.out"
if ! diff -u tests/host_program/golden/demo.out "$work/transcript.out"; then
  echo "check-deb-install: the installed host played the demo differently (diff above)" >&2
  exit 1
fi
echo "check-deb-install: the installed package plays the demo"

apt-get purge -y -qq stickweaver </dev/null >/dev/null
left=()
for file in "${files[@]}"; do
  # The system's own folders (/usr, /usr/bin, ...) stay; the package's go.
  if [[ -e $file && ! ( -d $file && $(dpkg -S "$file" 2>/dev/null) ) ]]; then
    left+=("$file")
  fi
done
if [[ $(package_state) != absent && $(package_state) != not-installed ]]; then
  left+=("the package's dpkg record")
fi
if ((${#left[@]} > 0)); then
  echo "check-deb-install: left after the purge: ${left[*]}" >&2
  exit 1
fi
echo "check-deb-install: purged, nothing of it is left"
