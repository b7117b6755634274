#!/usr/bin/env bash
# Close-to-exit runs on the X display of $DISPLAY, in whatever session this is
# started in (run.sh starts it bare, under a window manager, and under a window
# manager with the session's accessibility bus): per run, the floor window
# asked to close as a window manager's close button asks, then kelbrin closed
# by a click on 取消 and by the same request. Each prints one figure per run,
# in ms from the click's release or the request until the process is gone.
#
#   bash bench/close.sh BIN RUNS OUT_PREFIX     (writes OUT_PREFIX_{floor,cancel,delete})
set -euo pipefail
bin="$1" runs="$2" out="$3"

# 取消 (Command2) is laid out at 2520, 6120 twips, 1575 × 495, 15 twips a
# pixel: its centre, in the window's own coordinates.
cancel=(--click 220,424)
closed() {  # closed OUT TIMER_ARGS... -- PROGRAM: appends the close figure
  local file="$1"
  shift
  "$bin/kelbrin-bench-map-timer" --linger 300 --timeout 5000 "$@" | cut -d' ' -f3 >>"$file"
}
: >"${out}_floor"
: >"${out}_cancel"
: >"${out}_delete"
# One unrecorded run each, so that whatever the session starts on first use
# (the accessibility bus and its registry) is running.
closed /dev/null --title Floor --delete -- "$bin/kelbrin-bench-floor-window" --captions
closed /dev/null --title Kelbrin "${cancel[@]}" -- "$bin/kelbrin"
for _ in $(seq "$runs"); do
  closed "${out}_floor" --title Floor --delete -- "$bin/kelbrin-bench-floor-window" --captions
  closed "${out}_cancel" --title Kelbrin "${cancel[@]}" -- "$bin/kelbrin"
  closed "${out}_delete" --title Kelbrin --delete -- "$bin/kelbrin"
done
