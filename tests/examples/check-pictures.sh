#!/usr/bin/env bash
# The example pictures are committed, drawn once by examples/make-picture.sh.
# Draws them again and checks that each example still has its picture, of
# the size the script draws, and one the launcher reads: a baseline JPEG
# (it refuses progressive ones) of at most 64 KiB.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$top/examples/make-picture.sh" --examples "$work" >/dev/null

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
checked=0
for drawn in "$work"/*/*/splash.jpg; do
  name=${drawn#"$work"/}
  kept=$top/examples/$name
  if [ ! -f "$kept" ]; then
    fail "examples/$name is not committed; run: bash examples/make-picture.sh --examples"
    continue
  fi
  want=$(identify -format '%m %wx%h' "$drawn")
  got=$(identify -format '%m %wx%h' "$kept")
  [ "$got" = "$want" ] || fail "examples/$name is $got; make-picture.sh draws $want"
  interlace=$(identify -format '%[interlace]' "$kept")
  [ "$interlace" = None ] || fail "examples/$name is not a baseline JPEG (interlace $interlace)"
  bytes=$(stat -c %s "$kept")
  [ "$bytes" -le 65536 ] || fail "examples/$name is $bytes bytes; an example picture stays small"
  cmp -s "$drawn" "$kept" && same="the same bytes" || same="other bytes ($(stat -c %s "$drawn") drawn)"
  echo "examples/$name: $got, $bytes bytes, $same"
  checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || fail "make-picture.sh --examples drew nothing"
exit $failed
