#!/usr/bin/env bash
# Installs what building and testing splashlaunch needs on Debian 12, and
# nothing when it is all there already.
#   setup-debian.sh [run|all]   run: enough to build and show the example
set -euo pipefail

run_packages=(
  cmake g++ make pkg-config python3
  libx11-dev libx11-xcb-dev libxcb-randr0-dev libxcb-xinerama0-dev libjpeg62-turbo-dev libpng-dev
  libfontconfig-dev libfreetype-dev libharfbuzz-dev libfribidi-dev libunibreak-dev
  fonts-liberation xvfb x11-utils xdotool imagemagick xdg-utils file
)
# libgtest-dev is GoogleTest for the Linux tests, googletest its sources,
# which the Windows cross build compiles for its own. pandoc makes the
# Windows zip's HTML documents; lintian and python3-pefile check the
# packages. Xephyr and xrandr (x11-xserver-utils) make the X servers of two
# monitors the integration tests place the splash on; openbox is the window
# manager that keeps new windows from stealing the focus.
test_packages=(
  libgtest-dev googletest xserver-xephyr x11-xserver-utils openbox
  g++-mingw-w64-x86-64 wine wine64
  clang libclang-rt-14-dev
  dpkg-dev lintian pandoc python3-pefile
  # fallback fonts the text tests draw Arabic, Hebrew, block characters and CJK in
  fonts-dejavu-core fonts-wqy-microhei
)

wanted=("${run_packages[@]}")
if [ "${1:-all}" = all ]; then
  wanted+=("${test_packages[@]}")
fi

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
  --no-install-recommends "${missing[@]}"
