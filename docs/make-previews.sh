#!/usr/bin/env bash
# Draws the pictures the user guide shows: the preview of each example
# launcher as splashcheck renders it, a few variants of them (a later frame,
# the elements outlined), and where on the screen two of them appear.
#   docs/make-previews.sh [SPLASHCHECK]
# SPLASHCHECK defaults to the linux preset's build. Writes docs/images/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
check=${1:-$top/build/linux/tools/splashcheck/splashcheck}
check=$(cd "$(dirname "$check")" && pwd)/$(basename "$check")
out=$top/docs/images
[ -x "$check" ] || { echo "no splashcheck at $check; build the linux preset first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$top/examples/make-examples.sh" "$work" linux
mkdir -p "$out"

# preview OUT EXAMPLE LAUNCHER [splashcheck options...]
preview() {
  local name=$1 example=$2 launcher=$3
  shift 3
  (cd "$work/$example" && "$check" --preview "$out/$name.png" "$@" "$launcher" >/dev/null)
  echo "docs/images/$name.png"
}

preview demo demo start
preview demo-outline demo start --outline
preview open-document open-document manual
preview run-viewer run-viewer notes
preview corner-progress corner-progress setup
preview corner-progress-tick3 corner-progress setup --frame 3

# on-screen NAME EXAMPLE LAUNCHER: the 1920 x 1080 screen the check lays
# out for, at a sixth of its size, with the splash where the launcher puts it.
on_screen() {
  local name=$1 example=$2 launcher=$3 x y
  read -r x y < <(cd "$work/$example" && "$check" --json "$launcher" |
    python3 -c 'import json, sys
splash = json.load(sys.stdin)["splash"]
print(splash["left"], splash["top"])')
  convert -size 320x180 xc:'#3b4252' -fill '#4c566a' -draw 'rectangle 0,170 320,180' \
    \( "$out/$example.png" -resize 16.667% \) -geometry "+$((x / 6))+$((y / 6))" -composite \
    -strip "$out/$name.png"
  echo "docs/images/$name.png"
}

on_screen demo-screen demo start
on_screen corner-progress-screen corner-progress setup
