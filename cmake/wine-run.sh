#!/bin/sh
# Runs one Windows program under Wine, quietly and without prompts: CTest's
# emulator for the cross build, and what the Windows test scripts call.
#
# When WINEPREFIX is not set, a prefix of this user's own in the temporary
# folder is made once and reused, so `ctest` works on its own too.
# tests/windows/run.sh sets a fresh one per run, warms its server and sets
# SPLASHLAUNCH_WINE_WARM so each run here skips the warming.
set -eu

export WINEARCH="${WINEARCH:-win64}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"

if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="${TMPDIR:-/tmp}/splashlaunch-wine-$(id -u)"
fi

if [ ! -f "$WINEPREFIX/.splashlaunch-ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    # Two runs that start together must not both make the prefix.
    flock 9
    if [ ! -f "$WINEPREFIX/.splashlaunch-ready" ]; then
      # Wine's background services inherit the first process's output; keep
      # it away from whoever captures ours, or they wait for the server.
      wineboot -i >/dev/null 2>&1 </dev/null
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        >/dev/null 2>&1 </dev/null
      wineserver -w
      touch "$WINEPREFIX/.splashlaunch-ready"
    fi
  ) 9>"$WINEPREFIX/.lock"
fi

# A server that outlives this run by a while, started with its output sent
# nowhere, so a captured run is not held open by it. Exit status 2 means one
# is already running, which is what we want.
if [ -z "${SPLASHLAUNCH_WINE_WARM:-}" ]; then
  wineserver -p30 >/dev/null 2>&1 </dev/null || true
  wine cmd /c exit 0 >/dev/null 2>&1 </dev/null || true
fi

exec wine "$@"
