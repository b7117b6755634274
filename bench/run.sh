#!/usr/bin/env bash
# Builds what the benchmarks need, runs them all and prints the table.
#
#   bash bench/run.sh [BUILD_DIR]      (default: build-bench, beside this folder)
#
# Every figure is set against a floor measured in the same run, since absolute
# times drift from machine to machine. Needs Xvfb, python3 and GNU time
# (scripts/deps.sh --test installs them), python3-openpyxl for the workbooks,
# and openbox, dbus-run-session and at-spi2-core for the close-to-exit runs.
# Takes about four minutes.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
build="${1:-build-bench}"

startup_runs=25     # per program, interleaved floor / with text / with captions / kelbrin
close_runs=10       # per session kind and program, close to exit
win_startup_runs=10 # per program under Wine, interleaved floor / kelbrin.exe
linger_ms=300       # after the map, before the kill: the first paint counts for memory

atspi=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb python3 /usr/bin/time openbox dbus-run-session "$atspi"; do
  command -v "$tool" >/dev/null || { echo "bench/run.sh: $tool is missing (bash scripts/deps.sh --test)" >&2; exit 1; }
done

echo "== building in $build" >&2
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELBRIN_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target kelbrin kelbrin-batch kelbrin-access-reader sample_catalogue \
  kelbrin-bench-floor-window kelbrin-bench-map-timer kelbrin-bench-engine kelbrin-bench-calculate >/dev/null
bin="$build/bin"
for exe in kelbrin kelbrin-batch kelbrin-bench-floor-window kelbrin-bench-map-timer \
           kelbrin-bench-engine kelbrin-bench-calculate; do
  [ -x "$bin/$exe" ] || { echo "bench/run.sh: $bin/$exe was not built (Xlib or Google Benchmark missing?)" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
cleanup() {
  for pid in $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

results="$work/results"
: >"$results"
mkdir -m 700 "$work/xdg"
export XDG_RUNTIME_DIR="$work/xdg"

# --- start-up ----------------------------------------------------------------
# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "bench/run.sh: Xvfb did not come up" >&2; exit 1; }
display=":$(head -n1 "$work/display")"
echo "== start-up, $startup_runs runs each on $display" >&2

timed_map() {  # timed_map OUT_FILE TIMER_ARGS... -- PROGRAM
  local out="$1"
  shift
  env -u QT_QPA_PLATFORM DISPLAY="$display" "$bin/kelbrin-bench-map-timer" --linger "$linger_ms" "$@" >>"$out"
}
floor=("$bin/kelbrin-bench-floor-window")
text_floor=("$bin/kelbrin-bench-floor-window" --text)
caption_floor=("$bin/kelbrin-bench-floor-window" --captions)
kelbrin=("$bin/kelbrin")
# One run of each first, unrecorded, so that all start from a warm page cache.
timed_map /dev/null -- "${floor[@]}"
timed_map /dev/null -- "${text_floor[@]}"
timed_map /dev/null -- "${caption_floor[@]}"
timed_map /dev/null --title Kelbrin -- "${kelbrin[@]}"
for _ in $(seq "$startup_runs"); do
  timed_map "$work/startup_floor" -- "${floor[@]}"
  timed_map "$work/startup_text" -- "${text_floor[@]}"
  timed_map "$work/startup_captions" -- "${caption_floor[@]}"
  timed_map "$work/startup_kelbrin" --title Kelbrin -- "${kelbrin[@]}"
done
for program in floor text captions kelbrin; do
  echo "startup_${program}_ms=$(cut -d' ' -f1 "$work/startup_$program" | tr '\n' ' ')"
  echo "startup_${program}_kb=$(cut -d' ' -f2 "$work/startup_$program" | tr '\n' ' ')"
done >>"$results"

# --- the Windows window under Wine, when the Windows programs are built ---------
# (bash scripts/windows/test.sh): on the same Xvfb, against an empty Win32
# window; and the installer's size.
win_tree=build-win/tree
if [ -x "$win_tree/bin/kelbrin.exe" ] && command -v wine >/dev/null; then
  echo "== Windows start-up under Wine, $win_startup_runs runs each" >&2
  env DISPLAY="$display" bash bench/windows.sh "$win_tree" "$bin/kelbrin-bench-map-timer" "$win_startup_runs" \
    "$results"
fi

# --- close to exit -------------------------------------------------------------
# Bare, as above; under a window manager (openbox, which reparents and focuses
# the window as desktop ones do); and under it in a D-Bus session with the
# accessibility bus running and Qt's bridge to it on, as on a desktop where
# assistive technology is enabled.
echo "== close to exit, $close_runs runs each" >&2
on_display=(env -u QT_QPA_PLATFORM DISPLAY="$display")
"${on_display[@]}" bash bench/close.sh "$bin" "$close_runs" "$work/close_bare"
"${on_display[@]}" openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 1
kill -0 "$wm_pid" 2>/dev/null || { cat "$work/openbox.log" >&2; exit 1; }
"${on_display[@]}" bash bench/close.sh "$bin" "$close_runs" "$work/close_wm"
# The session's bus ends with dbus-run-session, and the accessibility bus with it.
"${on_display[@]}" dbus-run-session -- env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 bash -c \
  '"$1" --launch-immediately >/dev/null 2>&1 & sleep 0.5; bash bench/close.sh "$2" "$3" "$4"' \
  _ "$atspi" "$bin" "$close_runs" "$work/close_desktop" 2>"$work/dbus.log"
for session in bare wm desktop; do
  for how in floor cancel delete; do
    echo "close_${session}_${how}_ms=$(tr '\n' ' ' <"$work/close_${session}_$how")"
  done
done >>"$results"
kill "$wm_pid"
wait "$wm_pid" 2>/dev/null || true
wm_pid=""
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""

# --- calculate and engine ----------------------------------------------------
# The sample rows as an Access (Jet 4) catalogue, beside the SQLite sample.
access="$work/Valve-jet4.mdb"
python3 tests/access/make_mdb.py --jet4 data/valve.csv "$access"
echo "== calculate (offscreen)" >&2
QT_QPA_PLATFORM=offscreen "$bin/kelbrin-bench-calculate" --benchmark_min_time=1 \
  --benchmark_format=json --benchmark_out="$work/calculate.json" --benchmark_out_format=json "$access" >/dev/null
echo "== engine" >&2
"$bin/kelbrin-bench-engine" --benchmark_min_time=0.1 --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/engine.json"

# --- batch ---------------------------------------------------------------------
echo "== batch" >&2
# One core: the last one this shell may run on; unpinned if taskset is refused.
core="$(taskset -pc $$ 2>/dev/null | sed 's/.*: //; s/.*[,-]//')"
pin=()
[ -n "$core" ] && taskset -c "$core" true 2>/dev/null && pin=(taskset -c "$core")
for rows in 0 1000 100000; do
  python3 bench/make_schedule.py "$rows" >"$work/schedule_$rows.csv"
done
batch_run() {  # batch_run ROWS [OPTIONS]: prints "seconds peak_kB", checks every row came out
  local rows="$1" lines start end
  shift
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/time" "${pin[@]}" "$bin/kelbrin-batch" "$@" "$work/schedule_$rows.csv" >"$work/out.csv"
  end=$(date +%s%N)
  lines=$(($(wc -l <"$work/out.csv") - 1))
  [ "$lines" -eq "$rows" ] || { echo "bench/run.sh: $rows rows in, $lines out" >&2; exit 1; }
  echo "$(((end - start) / 1000))e-6 $(cat "$work/time")"
}
batch_run 1000 >/dev/null  # warm-up
for rows in 0 1000 100000; do
  for rep in 1 2 3; do
    figures="$(batch_run "$rows")"
    echo "batch_${rows}_$rep=$figures" >>"$results"
    figures="$(batch_run "$rows" --catalogue "$access")"
    echo "batch_access_${rows}_$rep=$figures" >>"$results"
  done
done
grep -q "样例" "$work/out.csv" || { echo "bench/run.sh: no models from the Access catalogue" >&2; exit 1; }
echo "batch_statuses=$(tail -n +2 "$work/out.csv" | cut -d, -f2 | sort | uniq -c | awk '{printf "%s %s; ", $2, $1}')" >>"$results"
echo "batch_core=${core:-unpinned}" >>"$results"

# --- table ---------------------------------------------------------------------
python3 bench/report.py "$results" "$work/calculate.json" "$work/engine.json"

# --- spreadsheets ----------------------------------------------------------------
echo "== spreadsheets" >&2
echo
bash bench/spreadsheets.sh "$bin"
