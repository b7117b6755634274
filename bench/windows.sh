#!/usr/bin/env bash
# The Windows figures, run by run.sh on its Xvfb when the Windows programs are
# built (bash scripts/windows/test.sh): kelbrin.exe's start-up under Wine
# against an empty Win32 window of its size (floor_window_win32.c, cross-built
# here) in the same run, and the installer's size.
#
#   bash bench/windows.sh WIN_TREE TIMER RUNS OUT
#
# WIN_TREE is the cross-build (build-win/tree), TIMER kelbrin-bench-map-timer,
# OUT the results file the key=value lines are added to. DISPLAY names the
# X server. Wine's prefix is build-win/bench-wine, kept between runs.
set -euo pipefail
tree="$(cd "$1" && pwd)"
timer="$2"
runs="$3"
out="$4"
root="$(cd "$(dirname "$0")/.." && pwd)"
wine_run="$root/scripts/windows/wine-run.sh"
export WINEPREFIX="$tree/../bench-wine"

work="$(mktemp -d)"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
x86_64-w64-mingw32-gcc-posix -municode -mwindows -O2 -Wall -Wextra -static "$root/bench/floor_window_win32.c" \
  -o "$work/floor.exe"
# Started here, on this X server: Wine's desktop then shows the windows on
# it, with no desktop window of its own around them. Its server and services
# stay up between the runs, as they do on Windows.
"$wine_run" cmd /c exit </dev/null >/dev/null 2>&1
mkdir -p "$WINEPREFIX/drive_c/valve"
cp "$tree/share/valve/Valve.sample.mdb" "$WINEPREFIX/drive_c/valve/Valve.mdb"

timed() {  # timed OUT_FILE TITLE PROGRAM
  "$timer" --linger 300 --title "$2" -- "$wine_run" "$3" </dev/null >>"$1"
}
timed /dev/null Floor "$work/floor.exe"
timed /dev/null Kelbrin "$tree/bin/kelbrin.exe"
for _ in $(seq "$runs"); do
  timed "$work/floor" Floor "$work/floor.exe"
  timed "$work/kelbrin" Kelbrin "$tree/bin/kelbrin.exe"
done
for program in floor kelbrin; do
  echo "win_startup_${program}_ms=$(cut -d' ' -f1 "$work/$program" | tr '\n' ' ')"
  echo "win_startup_${program}_kb=$(cut -d' ' -f2 "$work/$program" | tr '\n' ' ')"
done >>"$out"

version="$(sed -n 's/^ *!define VERSION "\(.*\)"$/\1/p' "$tree/packaging/windows/kelbrin.nsi")"
setup="$tree/kelbrin-setup-$version.exe"
stage="$tree/packaging/windows/stage"
if [ -f "$setup" ]; then
  echo "win_installer_bytes=$(stat -c %s "$setup")" >>"$out"
  echo "win_programs_bytes=$(cat "$stage"/*.exe | wc -c)" >>"$out"
fi
