# A virtual display (Xvfb) as a child of a script, for machines without one.
#   . scripts/lib/display.sh
#   zr_xvfb_start STATE_DIR || exit 1   # exports DISPLAY, sets ZR_XVFB_PID
#   zr_xvfb_stop
# STATE_DIR keeps its display number and log (xvfb.display, xvfb.log).

ZR_XVFB_PID=""

zr_xvfb_start() {
  local dir=$1
  mkdir -p "$dir"
  : >"$dir/xvfb.display"
  # It writes its display number to descriptor 3 once it accepts clients. A
  # session of its own, as the backend's: it goes after the application.
  setsid Xvfb -displayfd 3 -screen 0 1280x1400x24 -nolisten tcp 3>"$dir/xvfb.display" \
    >"$dir/xvfb.log" 2>&1 9>&- &
  ZR_XVFB_PID=$!
  until [ -s "$dir/xvfb.display" ]; do
    if ! kill -0 "$ZR_XVFB_PID" 2>/dev/null; then
      echo "The virtual display (Xvfb) did not start:" >&2
      tail -n 20 "$dir/xvfb.log" >&2 || true
      ZR_XVFB_PID=""
      return 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(tr -dc '0-9' <"$dir/xvfb.display")"
}

zr_xvfb_stop() {
  zr_stop_pid "$ZR_XVFB_PID"
  ZR_XVFB_PID=""
}
