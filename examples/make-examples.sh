#!/usr/bin/env bash
# Copies the example launchers under DEST as a platform's package holds
# them.
#   make-examples.sh DEST [windows|linux]
# The folders as kept are for Windows, and ready to run as they are. Made
# for Linux (the default), the one program an example names with "current"
# is swapped for one every Linux desktop has, since there is no notepad
# there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dest=${1:?usage: make-examples.sh DEST [windows|linux]}
platform=${2:-linux}
case $platform in windows | linux) ;; *) echo "unknown platform: $platform" >&2; exit 2 ;; esac

# example | settings folder | program on Windows | program on Linux
programs=(
  "run-viewer|notes content|notepad|xdg-open"
)

mkdir -p "$dest"
for dir in "$here"/*/; do
  example=$(basename "$dir")
  rm -rf "${dest:?}/$example"
  cp -r "$here/$example" "$dest/$example"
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
