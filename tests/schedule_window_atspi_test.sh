#!/usr/bin/env bash
# The real schedule window on a virtual X server, driven through the
# accessibility bus as a screen reader or a test robot drives it
# (schedule_window_atspi.py): kelbrin-schedule opens an .xlsx schedule given
# as its argument, 选型 is pressed through its action, and the question
# before replacing the files already there is answered 是 the same way.
# The workbook then beside the schedule holds what kelbrin-batch writes for
# it, cell for cell, as openpyxl reads both, and the calculation sheet beside
# it is kelbrin-batch --report's, byte for byte, for the same date.
#
#   schedule_window_atspi_test.sh <kelbrin-schedule> <kelbrin-batch> <schedule.csv> [python3]
#
# Exits 77 (skipped) only when there is no X server, D-Bus session,
# accessibility bus or Python module to run it with.
set -uo pipefail

binary="$1"
batch="$2"
example="$3"
python="${4:-python3}"
here="$(dirname "$0")"
skip=77

. "$here/a11y_session.sh"
for tool in Xvfb "$python"; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit $skip; }
done
why="$(a11y_missing)" || { echo "SKIP: $why"; exit $skip; }
"$python" -c 'import openpyxl' 2>/dev/null || { echo "SKIP: python3-openpyxl is not installed"; exit $skip; }
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit $skip; }

# Kept running between clients: the bus's tools open and close the display.
. "$here/xvfb_session.sh" keep

# The schedule as Excel keeps it, written by openpyxl; a stale results
# workbook and calculation sheet beside it, so that 选型 asks before
# replacing them.
mkdir -p "$work/项目"
schedule="$work/项目/阀门表.xlsx"
results="$work/项目/阀门表-选型结果.xlsx"
"$python" "$here/spreadsheets/csv_to_workbook.py" "$example" "$schedule" || fail "no workbook made of $example"
"$python" -c 'import openpyxl, sys; b = openpyxl.Workbook(); b.active["A1"] = "旧"; b.save(sys.argv[1])' "$results"
sheet="$work/项目/阀门表-计算书.pdf"
echo "旧" >"$sheet"

# The calculation sheet's date, the same for the window and the batch.
export SOURCE_DATE_EPOCH=1798761600

QT_QPA_PLATFORM=xcb LANG=zh_CN.UTF-8 in_a11y_session \
  "$python" "$here/schedule_window_atspi.py" "$binary" "$schedule" "$work/window.log"
status=$?
if [ "$status" != 0 ]; then
  echo "-- kelbrin-schedule:"; cat "$work/window.log"
  echo "-- the D-Bus session:"; tail -n 40 "$work/dbus.log"
  echo "-- Xvfb on $DISPLAY ($(kill -0 "$xvfb_pid" 2>/dev/null && echo running || echo ended)):"; cat "$work/xvfb.log"
  fail "the window did not size the schedule as driven through the accessibility bus"
fi

"$batch" "$schedule" -o "$work/batch.xlsx" --report "$work/batch.pdf" 2>"$work/batch.log"
status=$?
[ "$status" = 0 ] || [ "$status" = 3 ] || { cat "$work/batch.log"; fail "kelbrin-batch ended with $status"; }
"$python" "$here/spreadsheets/same_cells.py" "$results" "$work/batch.xlsx" \
  || fail "the window's workbook differs from kelbrin-batch's"
[ -s "$sheet" ] || fail "no calculation sheet $sheet beside the schedule after 选型"
cmp "$sheet" "$work/batch.pdf" || fail "the window's calculation sheet differs from kelbrin-batch --report's"
echo "the calculation sheet is kelbrin-batch --report's, byte for byte"
