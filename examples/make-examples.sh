#!/usr/bin/env bash
# Makes the example launchers ready to run: copies each example folder
# under DEST and draws its splash picture with make-picture.sh, so the
# repository keeps only the recipe.
#   make-examples.sh DEST [windows|linux]
# The folders as kept are for Windows. Made for Linux (the default), the
# one program an example names with "current" is swapped for one every
# Linux desktop has, since there is no notepad there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dest=${1:?usage: make-examples.sh DEST [windows|linux]}
platform=${2:-linux}
case $platform in windows | linux) ;; *) echo "unknown platform: $platform" >&2; exit 2 ;; esac

# example | settings folder | program on Windows | program on Linux
programs=(
  "run-viewer|notes content|notepad|xdg-open"
)

# example | settings folder | width height | title | subtitle | gradient from, to
pictures=(
  "demo|start content|400 300|Aurora|Photo Studio 3|#0f2027|#2c5364"
  "open-document|manual content|480 270|Manual|Aurora Photo Studio 3|#2b1331|#7a3b69"
  "run-viewer|notes content|400 225|Release notes|What is new in 3.1|#13293d|#3e7cb1"
  "no-splash|welcome content|400 300|Welcome|drawn, but never shown|#1d3b2a|#4f7d5c"
  "corner-progress|setup content|320 180|Workspace|Getting it ready|#3a2e1f|#a0743c"
)

# Every example folder needs its picture here, or it would be left out.
# (A loop, not a pipe into grep -q: under pipefail grep's early exit can
# fail the pipe with SIGPIPE.)
for dir in "$here"/*/; do
  example=$(basename "$dir")
  found=false
  for entry in "${pictures[@]}"; do
    [[ $entry == "$example|"* ]] && found=true
  done
  $found || { echo "examples/$example has no picture in make-examples.sh" >&2; exit 1; }
done

mkdir -p "$dest"
for entry in "${pictures[@]}"; do
  IFS='|' read -r example settings size title subtitle from to <<<"$entry"
  read -r width height <<<"$size"
  rm -rf "${dest:?}/$example"
  cp -r "$here/$example" "$dest/$example"
  bash "$here/make-picture.sh" "$dest/$example/$settings/splash.jpg" \
    "$width" "$height" "$title" "$subtitle" "$from" "$to"
done

if [ "$platform" = linux ]; then
  for entry in "${programs[@]}"; do
    IFS='|' read -r example settings windows linux <<<"$entry"
    qrs="$dest/$example/$settings/QRS.dat"
    grep -q "^\"shell_program:\",\"$windows\"" "$qrs" ||
      { echo "$qrs: item 6 is not \"$windows\"" >&2; exit 1; }
    sed -i "s/^\"shell_program:\",\"$windows\"/\"shell_program:\",\"$linux\"/" "$qrs"
  done
fi
