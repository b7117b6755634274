#!/usr/bin/env bash
# Cross-builds the Windows tools (kelbrin-batch.exe, kelbrin-catalogue.exe and
# the Access reader), the windows (kelbrin.exe, kelbrin-schedule.exe), the
# installer and the unit suites that need nothing of the system but files and
# a screen, and runs them under Wine (the windows' behaviour cases on their
# real controls, under Xvfb), with the tools' own tests against the .exe files and the installer's
# install, upgrade and uninstall in a Wine prefix of its own:
#
#   bash scripts/windows/test.sh [LINUX_BIN]
#
# The libraries are built from Debian's sources once (scripts/windows/
# libraries.sh, kept in build-win/deps); LINUX_BIN (default build/bin, else
# build-nogui/bin, else a tools-only build in build-win/linux) holds the Linux
# tools whose output the Windows tools must repeat byte for byte.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/build-win"
jobs="${JOBS:-4}"
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs"

prefix="$(bash "$root/scripts/windows/libraries.sh" "$out/deps" | tail -1)"

# A new prefix (other pins) leaves the old one's paths in the cache.
if [ -f "$out/tree/CMakeCache.txt" ] && ! grep -qxF "KELBRIN_WIN_PREFIX:PATH=$prefix" "$out/tree/CMakeCache.txt"; then
  rm -rf "$out/tree"
fi
KELBRIN_WIN_PREFIX="$prefix" cmake -S "$root" -B "$out/tree" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DKELBRIN_WIN_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELBRIN_GUI=OFF -DKELBRIN_BENCH=OFF -DBUILD_TESTING=ON >/dev/null
cmake --build "$out/tree"
# The installer, kelbrin-setup-VERSION.exe, and the portable
# kelbrin-VERSION-win64.zip, in build-win/tree.
cmake --build "$out/tree" --target installer portable

linux="${1:-}"
if [ -z "$linux" ]; then
  for candidate in "$root/build/bin" "$root/build-nogui/bin"; do
    [ -x "$candidate/kelbrin-batch" ] && [ -x "$candidate/kelbrin-catalogue" ] && { linux="$candidate"; break; }
  done
fi
if [ -z "$linux" ]; then
  cmake -S "$root" -B "$out/linux" -G Ninja -DKELBRIN_GUI=OFF -DKELBRIN_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$out/linux" --target kelbrin-batch kelbrin-catalogue kelbrin-access-reader
  linux="$out/linux/bin"
fi

cmake -S "$root/scripts/windows/tests" -B "$out/host" -G Ninja -DKELBRIN_WINDOWS_BIN="$out/tree/bin" \
  -DKELBRIN_LINUX_BIN="$linux" -DKELBRIN_WIN_PREFIX="$prefix" >/dev/null
cmake --build "$out/host"

# Wine's prefix is made once; its server and services then start once,
# detached from ctest's pipes: a cold Wine per test would cost seconds each.
export WINEPREFIX="$out/wine"
wineserver -p 2>/dev/null || true  # already running is as good
trap 'wineserver -k 2>/dev/null || true' EXIT
"$root/scripts/windows/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1
# The programs' own catalogue at its fixed place, C:\valve\Valve.mdb on
# Wine's drive C: the sample, as the installer puts it there.
mkdir -p "$WINEPREFIX/drive_c/valve"
cp "$out/tree/share/valve/Valve.mdb" "$WINEPREFIX/drive_c/valve/Valve.mdb"
# The window's suite, kelbrin.exe and the program that drives it open their
# windows in a Wine desktop of their own: on a bare X server (no window
# manager) Wine waits two seconds at every window's end for a state no one
# sets, and the desktop keeps the exit code, which `explorer /desktop=` loses.
for program in window_win32_tests.exe schedule_window_win32_tests.exe window_win32_fixed_place.exe kelbrin.exe kelbrin-schedule.exe; do
  "$root/scripts/windows/wine-run.sh" reg add "HKCU\\Software\\Wine\\AppDefaults\\$program\\Explorer" \
    /v Desktop /d kelbrin-tests /f </dev/null >/dev/null 2>&1
done
"$root/scripts/windows/wine-run.sh" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v kelbrin-tests /d 1280x1024 /f \
  </dev/null >/dev/null 2>&1
# The unit suites as .exe files (each test under Wine, the toolchain's
# emulator; the window's on an X server of its own), then the tools' tests
# against the .exe files. On a loaded machine Wine now and then fails to start
# a process at all (exit 1 in a hundredth of a second, not a line written;
# or a case's helper "cannot start the dispatcher"): such a test runs once
# more, and a real failure fails twice.
xvfb-run -a ctest --test-dir "$out/tree" -j "$jobs" --output-on-failure --repeat until-pass:2
ctest --test-dir "$out/host" -j "$jobs" --output-on-failure --repeat until-pass:2
