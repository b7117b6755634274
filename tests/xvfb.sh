# Sourced by the tests that need a real X server: starts Xvfb on a free
# display (the caller's $work folder holds its log) and exports DISPLAY;
# stop_xvfb ends it. Returns 77 (skipped) when Xvfb does not start.
xvfb_pid=""

# Ends process $1, by force if it has not gone within 2 s.
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 20); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null
}

# Xvfb picks a free display itself and writes its number when it is ready;
# it ends by itself once its last client has gone unless $1 is "keep".
start_xvfb() {
  local terminate=-terminate
  [ "${1:-}" = keep ] && terminate=""
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp $terminate 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local deadline=$((SECONDS + 5))
  while [ $SECONDS -lt $deadline ]; do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "SKIP: Xvfb did not start"; return 77; }
  export DISPLAY=":$(head -n1 "$work/display")"
}

stop_xvfb() {
  [ -n "$xvfb_pid" ] && stop "$xvfb_pid"
  xvfb_pid=""
}
