#!/usr/bin/env bash
# The real program on a virtual X server: the window "Kelbrin" appears with a
# 509 x 457 client area at 145,38 and the result panel hidden; a flow typed and a click
# on 计算 show the panel; a click on 取消 ends the program.
#
#   window_real_test.sh <kelbrin binary> <screenshot.png>
#
# Keeps a screenshot of the window with its result at <screenshot.png>.
# Exits 77 (skipped) only when there is no X server or tool to run it with.
set -uo pipefail

binary="$1"
shot="$2"
skip=77

for tool in Xvfb xdotool xwininfo import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit $skip; }
done

. "$(dirname "$0")/xvfb_session.sh"

QT_QPA_PLATFORM=xcb "$binary" >"$work/kelbrin.log" 2>&1 &
app_pid=$!

wid="$(timeout 10 xdotool search --sync --onlyvisible --name '^Kelbrin$' 2>/dev/null | head -n1)"
[ -n "$wid" ] || { cat "$work/kelbrin.log"; fail "no window named Kelbrin within 10 s"; }
title="$(x xdotool getwindowname "$wid")"
[ "$title" = "Kelbrin" ] || fail "window title is '$title'"

info="$(x xwininfo -id "$wid")"
width="$(awk '/^ *Width:/ {print $2}' <<<"$info")"
height="$(awk '/^ *Height:/ {print $2}' <<<"$info")"
[ "$width" = 509 ] && [ "$height" = 457 ] || fail "client area is ${width}x${height}, not 509x457"
left="$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")"
top="$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")"
[ "$left" = 145 ] && [ "$top" = 38 ] || fail "client area opens at $left,$top, not 145,38"
echo "window $wid: client area ${width}x${height} at $left,$top"

# The result panel: fraRuslt at 24,312, 457 x 89 pixels of the client area.
panel_colours() {
  x import -window "$wid" "$1" || return 1
  x convert "$1" -crop 457x89+24+312 +repage -format %k info:
}
before="$(panel_colours "$work/before.png")" || fail "no screenshot of the window"
[ "$before" = 1 ] || fail "the result panel's place is not plain background at start ($before colours)"

# txtFlow has the focus at start; type a flow as a user does, then click 计算
# (Command1 at 24,408, 105 x 33).
x xdotool windowfocus "$wid"
sleep 0.3
x xdotool type --delay 50 "4"
x xdotool mousemove --window "$wid" 76 424 click 1

after=1
deadline=$((SECONDS + 5))
while [ $SECONDS -lt $deadline ]; do
  after="$(panel_colours "$work/after.png")" || after=1
  [ "$after" -gt 20 ] && break
  sleep 0.1
done
[ "$after" -gt 20 ] || fail "the result panel did not appear after 计算 ($after colours)"
mkdir -p "$(dirname "$shot")"
cp "$work/after.png" "$shot"
echo "result panel shown ($after colours); screenshot: $shot"

# 取消 (Command2 at 168,408) unloads the window, and the program ends.
x xdotool mousemove --window "$wid" 220 424 click 1
deadline=$((SECONDS + 5))
while [ $SECONDS -lt $deadline ]; do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then fail "kelbrin still runs 5 s after 取消"; fi
wait "$app_pid"
status=$?
app_pid=""
[ "$status" = 0 ] || { cat "$work/kelbrin.log"; fail "kelbrin ended with status $status"; }
echo "取消 ended the program"
