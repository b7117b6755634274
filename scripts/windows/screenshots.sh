#!/usr/bin/env bash
# Makes docs/window-win32.png and docs/schedule-window-win32.png, the docs'
# pictures of the Windows programs: the real kelbrin.exe after a sample
# calculation (a flow of 4 m³/h, as docs/window.png) and the real
# kelbrin-schedule.exe with a design institute's schedule (as .xlsx) opened
# and sized by 选型, each under Wine in a Wine desktop on a virtual X server,
# captured with ImageMagick's import and cut to the window.
#
#   bash scripts/windows/screenshots.sh [TREE]
#
# TREE (default build-win/tree) is the Windows build scripts/windows/test.sh
# configures; the programs are brought up to date in it first. The Wine
# prefix is made afresh each time (build-win/wine-shots), so that the faces
# it shows are the ones set here and no test's leftovers.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
tree="$(cd "${1:-$root/build-win/tree}" && pwd)"
docs="$root/docs"
wine_run="$root/scripts/windows/wine-run.sh"

for tool in Xvfb xdotool import convert identify localedef wine; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
[ -f /usr/share/wine/fonts/marlett.ttf ] || { echo "fonts-wine is not installed" >&2; exit 1; }
/usr/bin/python3 -c 'import openpyxl' || { echo "python3-openpyxl is not installed" >&2; exit 1; }
[ -f "$tree/CMakeCache.txt" ] || { echo "no Windows build in $tree: run scripts/windows/test.sh first" >&2; exit 1; }
cmake --build "$tree" --target kelbrin kelbrin-schedule sample_catalogue report_fonts messages

export WINEPREFIX="$root/build-win/wine-shots"
work="$(mktemp -d)"
. "$root/tests/xvfb.sh"
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && stop "$app_pid"
  wineserver -k 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb keep || { echo "Xvfb did not start" >&2; exit 1; }

# The programs in Chinese as a Chinese Windows runs them: Wine takes its
# code page (936) from the locale and needs glibc's zh_CN.UTF-8 to pass the
# Chinese file name on; it is made in a folder of our own (LOCPATH), which
# leaves the system's locales as they are.
locale="$work/locale"
mkdir -p "$locale"
localedef -i zh_CN -f UTF-8 "$locale/zh_CN.UTF-8"

rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
"$wine_run" wineboot -u </dev/null >/dev/null 2>&1
# The caption buttons' glyphs (minimise, maximise, close) are Marlett's: Wine
# does not take the copy Debian's fonts-wine installs in its data folder, one
# in the prefix's Fonts folder it does.
cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
wineserver -k 2>/dev/null || true
"$wine_run" cmd /c exit </dev/null >/dev/null 2>&1
mkdir -p "$WINEPREFIX/drive_c/valve"
cp "$tree/share/valve/Valve.mdb" "$WINEPREFIX/drive_c/valve/Valve.mdb"
for program in kelbrin.exe kelbrin-schedule.exe; do
  "$wine_run" reg add "HKCU\\Software\\Wine\\AppDefaults\\$program\\Explorer" /v Desktop /d shots /f \
    </dev/null >/dev/null 2>&1
done
"$wine_run" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shots /d 1024x768 /f </dev/null >/dev/null 2>&1

# The Wine desktop's X window, once a program has shown a window in it.
desktop() {
  timeout 20 xdotool search --sync --onlyvisible --name '^shots' 2>/dev/null | head -n1
}
# The desktop captured into $1 and cut to the window on it (the desktop is
# one colour); prints the window's width, height, left and top.
shoot() {
  local d
  d="$(desktop)" || return 1
  [ -n "$d" ] || return 1
  timeout 10 import -window "$d" "$work/desktop.png" || return 1
  convert "$work/desktop.png" -trim "$1" || return 1
  convert "$1" -format '%w %h %X %Y\n' info: | tr -d +
}
# Waits until a window stands on the desktop (a capture smaller than it) and
# prints its geometry as shoot does.
window_geometry() {
  local deadline=$((SECONDS + 30)) geometry
  while [ $SECONDS -lt $deadline ]; do
    geometry="$(shoot "$work/window.png" 2>/dev/null)" || geometry=""
    # A bare desktop trims to one pixel or not at all.
    case "$geometry" in
      [1-9][0-9][0-9]" "[1-9][0-9][0-9]" "*) [ "${geometry%% *}" != 1024 ] && { echo "$geometry"; return 0; } ;;
    esac
    sleep 0.5
  done
  echo "no window on Wine's desktop within 30 s" >&2
  return 1
}
keep() {
  mkdir -p "$(dirname "$2")"
  if command -v optipng >/dev/null; then
    convert "$1" -strip "$2"
    optipng -quiet -o5 "$2"
  else
    convert "$1" -strip "$2"
  fi
  echo "$2: $(identify -format '%wx%h' "$2"), $(stat -c %s "$2") bytes"
}
run() {
  LOCPATH="$locale" LC_ALL=zh_CN.UTF-8 "$wine_run" "$@" </dev/null >>"$work/wine.log" 2>&1
}

# The calculator: a flow of 4 typed as soon as it stands there (the flow box
# has the focus; the keyboard's X focus is where Wine put it: moved to the
# desktop's own X window, keys reach only the desktop) and 计算 clicked at
# its place in the client area (509 x 457, as on Linux) inside Wine's frame.
run "$tree/bin/kelbrin.exe" &
app_pid=$!
read -r width height left top < <(window_geometry)
border=$(((width - 509) / 2))
client_left=$((left + border))
client_top=$((top + height - border - 457))
d="$(desktop)"
xdotool type --delay 50 4
xdotool mousemove --window "$d" $((client_left + 76)) $((client_top + 424)) click 1
# The result panel (24,312, 457 x 89 of the client area) drawn.
deadline=$((SECONDS + 10))
colours=1
while [ $SECONDS -lt $deadline ] && [ "$colours" -le 20 ]; do
  sleep 0.5
  shoot "$work/window.png" >/dev/null
  colours="$(convert "$work/window.png" -crop 457x89+$((24 + border))+$((client_top - top + 312)) +repage -format %k info:)"
done
[ "$colours" -gt 20 ] || { cat "$work/wine.log"; echo "the result panel did not appear after 计算" >&2; exit 1; }
keep "$work/window.png" "$docs/window-win32.png"
xdotool mousemove --window "$d" $((client_left + 220)) $((client_top + 424)) click 1
wait "$app_pid" || true
app_pid=""

# The schedule window: a design institute's schedule as a workbook under a
# Chinese name, opened as the program's argument, then Alt+S (选型); shot
# once the calculation sheet is there beside it and the counts are shown.
mkdir -p "$WINEPREFIX/drive_c/项目"
/usr/bin/python3 "$root/tests/spreadsheets/csv_to_workbook.py" "$root/tests/spreadsheets/design_institute.csv" \
  "$WINEPREFIX/drive_c/项目/阀门表.xlsx"
run "$tree/bin/kelbrin-schedule.exe" 'C:\项目\阀门表.xlsx' &
app_pid=$!
window_geometry >/dev/null
sleep 1  # the schedule read and its tables filled
d="$(desktop)"
xdotool windowfocus --sync "$d" 2>/dev/null || xdotool windowfocus "$d"
sleep 0.3
xdotool key alt+s
sheet="$WINEPREFIX/drive_c/项目/阀门表-计算书.pdf"
deadline=$((SECONDS + 30))
while [ $SECONDS -lt $deadline ] && [ ! -s "$sheet" ]; do sleep 0.2; done
[ -s "$sheet" ] || { cat "$work/wine.log"; echo "no calculation sheet 30 s after 选型" >&2; exit 1; }
sleep 1  # the counts and the rows not sized drawn
shoot "$work/window.png" >/dev/null
keep "$work/window.png" "$docs/schedule-window-win32.png"
xdotool key alt+x
wait "$app_pid" || true
app_pid=""
