#!/usr/bin/env bash
# Builds splashlaunch and runs it on the bundled example launcher
# (examples/demo). On a desktop the splash appears on your screen; with no
# display (DISPLAY unset) it runs under Xvfb, saves a screenshot of the
# splash and tells what was launched.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

bash scripts/setup-debian.sh run
cmake --preset linux -DBUILD_TESTING=OFF >/dev/null
cmake --build --preset linux --target splashlaunch -j"$(nproc)" >/dev/null

example=build/example
rm -rf "$example"
mkdir -p "$example"
cp -r examples/demo "$example/"
demo="$top/$example/demo"
cp build/linux/src/platform/x11/splashlaunch "$demo/start"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Running $demo/start on $DISPLAY"
  set +e
  "$demo/start"
  status=$?
  set -e
  echo "splashlaunch ended with exit status $status"
  exit $status
fi

# No display: an Xvfb of our own, and a stand-in for the desktop's text
# editor that writes down what it was asked to open.
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
. "$top/scripts/xvfb.sh"
start_xvfb "$work"
mkdir -p "$work/data/applications" "$work/config"
cat > "$work/opener" <<OPENER
#!/bin/sh
echo "\$@" >> "$work/opened"
OPENER
chmod +x "$work/opener"
printf '[Desktop Entry]\nType=Application\nName=Opener\nExec=%s %%f\nMimeType=text/plain;\n' \
  "$work/opener" > "$work/data/applications/opener.desktop"
printf '[Default Applications]\ntext/plain=opener.desktop\n' > "$work/config/mimeapps.list"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"

echo "No display: running $demo/start under Xvfb ($DISPLAY)"
"$demo/start" &
launcher=$!
sleep 1.5
shot="$top/$example/splash-screenshot.png"
geometry=$(xdotool search --onlyvisible --pid $launcher 2>/dev/null | head -n1 |
  xargs -r xdotool getwindowgeometry --shell 2>/dev/null || true)
if [ -n "$geometry" ]; then
  eval "$geometry"
  # The splash with a margin of the screen around it.
  import -window root -crop "$((WIDTH + 40))x$((HEIGHT + 40))+$((X - 20))+$((Y - 20))" +repage "$shot"
else
  import -window root "$shot"
fi
echo "Screenshot of the splash: $shot"
set +e
wait $launcher
status=$?
set -e
sleep 1
echo "splashlaunch ended with exit status $status"
if [ -s "$work/opened" ]; then
  echo "It had the desktop open: $(cat "$work/opened")"
else
  echo "Nothing was opened."
fi
exit $status
