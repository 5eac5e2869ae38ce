#!/usr/bin/env bash
# Builds splashlaunch, the probe and the reference programs, starts an Xvfb
# of its own and runs bench.py on it. Installs what it needs on Debian.
#   bench/run.sh [ROUNDS [CPU_RUNS]]     (15 and 3 by default)
# BENCH_COMPARE=PROGRAM runs a second splashlaunch build on the same
# settings, in the same rounds; BENCH_ONLY=REGEX runs only the programs
# whose names match.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
build=${BENCH_BUILD:-$top/build/bench-linux}
out=$build/bench
mkdir -p "$out"

bash scripts/setup-debian.sh run
# The CJK font is the fallback one of the captions needs.
bench_packages=(feh libjpeg62-turbo-dev python3 fonts-wqy-microhei)
missing=()
for p in "${bench_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing for the benchmark: ${missing[*]}"
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq || true
  # feh is only compared against; the benchmark goes on without it.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}" || true
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPLASHLAUNCH_WERROR=ON >/dev/null
cmake --build "$build" --target splashlaunch -j"$(nproc)" >/dev/null
cc -O2 -Wall -Wextra -o "$out/probe" bench/probe.c -lX11 -lXext
cc -O2 -Wall -Wextra -o "$out/minimal_splash" bench/reference/minimal_splash.c -lX11 -ljpeg
cc -O2 -Wall -Wextra -o "$out/bare_window" bench/reference/bare_window.c -lX11
if command -v javac >/dev/null && command -v java >/dev/null; then
  javac -d "$out" bench/reference/Splash.java
fi

# Pictures are drawn once; the big one takes ImageMagick a few seconds.
[ -s "$out/splash.jpg" ] ||
  bash examples/make-picture.sh "$out/splash.jpg" 400 300 Aurora "Photo Studio 3"
[ -s "$out/big.jpg" ] ||
  bash examples/make-picture.sh "$out/big.jpg" 6000 4000 Aurora "Photo Studio 3"

work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
. "$top/scripts/xvfb.sh"
start_xvfb "$work" "$out/xvfb.log"

python3 bench/bench.py --top "$top" --out "$out" --work "$work" \
  --program "$build/src/platform/x11/splashlaunch" \
  --rounds "${1:-15}" --cpu-runs "${2:-3}" \
  ${BENCH_COMPARE:+--compare "$BENCH_COMPARE"} ${BENCH_ONLY:+--only "$BENCH_ONLY"}
