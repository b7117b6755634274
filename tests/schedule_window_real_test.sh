#!/usr/bin/env bash
# The real schedule window on a virtual X server: opened with a schedule as
# its argument (as a file dropped on its icon is), Alt+S presses 选型, and
# the workbook written beside the schedule holds what kelbrin-batch writes
# for it, cell for cell, as openpyxl reads both. Alt+F shows the folder
# through xdg-open, which a script on PATH stands for.
#
#   schedule_window_real_test.sh <kelbrin-schedule> <kelbrin-batch> <schedule.csv> <screenshot.png> [python3]
#
# Exits 77 (skipped) only when there is no X server or tool to run it with.
set -uo pipefail

binary="$1"
batch="$2"
example="$3"
shot="$4"
python="${5:-python3}"
skip=77

for tool in Xvfb xdotool import "$python"; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit $skip; }
done
"$python" -c 'import openpyxl' 2>/dev/null || { echo "SKIP: python3-openpyxl is not installed"; exit $skip; }

. "$(dirname "$0")/xvfb_session.sh"

mkdir -p "$work/项目" "$work/bin"
schedule="$work/项目/阀门表.csv"
cp "$example" "$schedule"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

PATH="$work/bin:$PATH" QT_QPA_PLATFORM=xcb LANG=zh_CN.UTF-8 "$binary" "$schedule" >"$work/window.log" 2>&1 &
app_pid=$!

wid="$(timeout 10 xdotool search --sync --onlyvisible --name '^Kelbrin .+' 2>/dev/null | head -n1)"
[ -n "$wid" ] || { cat "$work/window.log"; fail "no window named Kelbrin 批量选型 within 10 s"; }
x xdotool windowactivate --sync "$wid" || x xdotool windowfocus "$wid"
sleep 0.5
x xdotool key --window "$wid" alt+s

results="$work/项目/阀门表-选型结果.xlsx"
deadline=$((SECONDS + 15))
while [ $SECONDS -lt $deadline ] && [ ! -s "$results" ]; do sleep 0.1; done
[ -s "$results" ] || { cat "$work/window.log"; fail "no $results 15 s after Alt+S (选型)"; }
sleep 0.5
mkdir -p "$(dirname "$shot")"
x import -window "$wid" "$shot" || fail "no screenshot of the window"
echo "选型 wrote the workbook; screenshot: $shot"

"$batch" "$schedule" -o "$work/batch.xlsx" 2>"$work/batch.log"
status=$?
[ "$status" = 0 ] || [ "$status" = 3 ] || { cat "$work/batch.log"; fail "kelbrin-batch ended with $status"; }
"$python" "$(dirname "$0")/spreadsheets/same_cells.py" "$results" "$work/batch.xlsx" \
  || fail "the window's workbook differs from kelbrin-batch's"

x xdotool key --window "$wid" alt+f
deadline=$((SECONDS + 5))
while [ $SECONDS -lt $deadline ] && [ ! -s "$work/opened" ]; do sleep 0.1; done
grep -qx "file://$work/%E9%A1%B9%E7%9B%AE" "$work/opened" 2>/dev/null \
  || grep -qx "file://$work/项目" "$work/opened" 2>/dev/null \
  || { cat "$work/opened" 2>/dev/null; fail "打开所在文件夹 showed no folder $work/项目"; }
echo "打开所在文件夹 showed the schedule's folder"

x xdotool key --window "$wid" alt+x
deadline=$((SECONDS + 5))
while [ $SECONDS -lt $deadline ] && kill -0 "$app_pid" 2>/dev/null; do sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "kelbrin-schedule still runs 5 s after 关闭"
wait "$app_pid"
status=$?
app_pid=""
[ "$status" = 0 ] || { cat "$work/window.log"; fail "kelbrin-schedule ended with status $status"; }
echo "关闭 ended the program"
