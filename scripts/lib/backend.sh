# The reference backend as a child of a script: started on a data folder,
# waited for until it serves (however long that takes; its end is a failure),
# and stopped. Usage:
#   . scripts/lib/backend.sh
#   zr_backend_start SERVER DATA_DIR LOG [server options]   # sets ZR_BACKEND_PID
#   zr_backend_wait_ready LOG || exit 1                     # prints the base URL
#   zr_backend_stop
#   zr_log_tail LOG                                          # the end of a log, indented

ZR_BACKEND_PID=""

zr_backend_start() {
  local server=$1 data=$2 log=$3
  shift 3
  mkdir -p "$data"
  : >"$log"
  # Standard output carries the ready and otp lines; both streams go to the log.
  # A session of its own: a Ctrl-C at the terminal reaches the script, which
  # stops the backend after the application.
  setsid "$server" --data "$data" --port 0 "$@" >>"$log" 2>&1 9>&- &
  ZR_BACKEND_PID=$!
}

# Waits for the "ready" line; fails when the backend ends first.
zr_backend_wait_ready() {
  local log=$1 line
  while :; do
    line=$(grep -m1 '^ready ' "$log" 2>/dev/null || true)
    if [ -n "$line" ]; then
      echo "${line#ready }"
      return 0
    fi
    if ! kill -0 "$ZR_BACKEND_PID" 2>/dev/null; then
      wait "$ZR_BACKEND_PID" 2>/dev/null || true
      return 1
    fi
    sleep 0.1
  done
}

# Stops a child: SIGTERM, then SIGKILL if it has not ended after 15 seconds.
zr_stop_pid() {
  local pid=$1 n=0
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
  while kill -0 "$pid" 2>/dev/null && [ $n -lt 150 ]; do
    sleep 0.1
    n=$((n + 1))
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

zr_backend_stop() {
  zr_stop_pid "$ZR_BACKEND_PID"
  ZR_BACKEND_PID=""
}

zr_log_tail() {
  local log=$1
  echo "--- the end of $log ---" >&2
  tail -n 40 "$log" >&2 2>/dev/null || true
  echo "---" >&2
}
