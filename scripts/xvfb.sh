# Sourced by scripts that need a display of their own.
#   start_xvfb WORK_DIR [LOG]
# starts an Xvfb on a display number it picks itself (so runs side by side
# never collide), waits until it is ready, exports DISPLAY and sets xvfb to
# its process id for the caller's trap to kill.
start_xvfb() {
  local work=$1 log=${2:-/dev/null}
  exec 3<>"$work/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$work/displayfd" ] && break
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$work/displayfd")"
}
