#!/usr/bin/env bash
# Run by xvfb-run (a sh script, which passes on no shell functions): starts
# PROGRAM with ARGUMENTS under Wine (kelbrin-schedule.exe and the schedule,
# as the shell starts it for a file dropped on its icon, or `start` and its
# Start-menu shortcut with the file, as for one dropped on the shortcut),
# and presses 选型 from schedule_press.exe, which answers each question
# ANSWER (yes or no) and prints what the window asked and said and its
# controls' texts.
#
#   schedule_program_run.sh WINE_RUN PRESS ANSWER PROGRAM [ARGUMENT...]
#
# Exits with the first failure of the two programs.
set -uo pipefail
wine_run="$1"
press="$2"
answer="$3"
shift 3

# All of them in a Wine desktop of their own, made on this X server: a
# desktop made on an earlier one would show them nowhere, and a program
# started by another goes to the desktop named for its own name.
desktop="schedule-$$"
program="$(basename "$1" .exe).exe"
for name in kelbrin-schedule.exe "$(basename "$press")" "$program"; do
  "$wine_run" reg add "HKCU\\Software\\Wine\\AppDefaults\\$name\\Explorer" /v Desktop /d "$desktop" /f \
    </dev/null >/dev/null 2>&1
done
"$wine_run" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v "$desktop" /d 1280x1024 /f </dev/null >/dev/null 2>&1

# On a loaded machine Wine now and then fails to start a process at all: a
# run that showed no window is tried once more.
for attempt in 1 2; do
  timeout 60 "$wine_run" "$@" </dev/null >program.log 2>&1 &
  pid=$!
  status=0
  timeout 60 "$wine_run" "$press" 选型 "$answer" 40 </dev/null 2>press.err || status=$?
  if [ "$status" -ne 0 ] && grep -q "no window" press.err; then
    kill "$pid" 2>/dev/null
    wait "$pid"
    [ "$attempt" -eq 1 ] && continue
  fi
  wait "$pid"
  program_status=$?
  break
done
cat press.err >&2
[ "$status" -eq 0 ] || exit "$status"
exit "$program_status"
