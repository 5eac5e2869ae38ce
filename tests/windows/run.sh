#!/bin/sh
# Cross-builds the Windows program (the `windows` preset) and runs all of its
# tests under Wine: the unit tests as Windows binaries, the import-table
# check and the integration tests on an Xvfb of their own.
#
# Wine gets a throw-away prefix for this run and one warm, quiet server, so
# nothing asks for Mono or Gecko, no crash dialog waits, and no captured run
# is held open by Wine's background services.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}
work=$(mktemp -d "${TMPDIR:-/tmp}/splashlaunch-windows.XXXXXX")

export WINEPREFIX="$work/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

xvfb=
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

cd "$root"
cmake --preset windows
cmake --build --preset windows -j "$jobs"

# Every Wine program of the run gets a display of the tests' size, the unit
# tests too: one run without a display leaves the prefix a screen of
# 1024 x 768 and a desktop that shows later programs' boxes nowhere. The
# integration tests each use an Xvfb of their own.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
while [ ! -s "$work/display" ]; do
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY

echo "Preparing a Wine prefix in $WINEPREFIX"
"$root/cmake/wine-run.sh" cmd /c exit 0 >/dev/null 2>&1 </dev/null
wineserver -k >/dev/null 2>&1 || true
wineserver -w
wineserver -p >/dev/null 2>&1 </dev/null
wine cmd /c exit 0 >/dev/null 2>&1 </dev/null
export SPLASHLAUNCH_WINE_WARM=1

ctest --preset windows -j "$jobs" "$@"
