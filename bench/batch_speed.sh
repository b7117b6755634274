#!/usr/bin/env bash
# kelbrin-batch beside its floor (kelbrin-bench-batch-floor: split, parse,
# write the same width) and its peer (bench/plain_batch.py, the plain Python
# script), in one run on one core: the same two-way water rows at 1,000,
# 100,000 and 1,000,000 rows, to standard output and with -o, CSV and .xlsx,
# with peak memory, and the same rows with the IEC 60534-2-1 check's columns
# (make_water_schedule.py --iec). Prints a Markdown table for bench/README.md; each figure
# is the median of 3 runs (1 for the workbooks of a million rows).
#
#   bash bench/batch_speed.sh BIN_DIR [SIZES...]
#
# With WIN_TREE naming the Windows cross-build (build-win/tree, from
# scripts/windows/test.sh), kelbrin-batch.exe runs the same rows under Wine
# too (Wine's prefix: build-win/wine, given the catalogue BIN_DIR's batch
# reads), its rows beside the Linux ones; the time includes Wine's start.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
bin="$(cd "$1" && pwd)"
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 100000 1000000)
python=/usr/bin/python3
work="$(mktemp -d)"
trap 'rm -rf "$work"; if [ -n "${WIN_TREE:-}" ]; then wineserver -k 2>/dev/null || true; fi' EXIT
core="$(taskset -pc $$ 2>/dev/null | sed 's/.*: //; s/.*[,-]//')"
pin=()
[ -n "$core" ] && taskset -c "$core" true 2>/dev/null && pin=(taskset -c "$core")

for rows in "${sizes[@]}"; do
  "$python" bench/make_water_schedule.py "$rows" >"$work/s_$rows.csv"
  "$python" bench/make_water_schedule.py --iec "$rows" >"$work/iec_$rows.csv"
  "$python" bench/make_schedule_xlsx.py "$work/s_$rows.csv" "$work/s_$rows.xlsx"
done

# run KIND ROWS: prints "microseconds peak_kB"; checks that every row came out.
run() {
  local kind="$1" rows="$2" out="$work/out.csv" start end got
  local -a cmd
  case "$kind" in
    floor_stdout) cmd=("$bin/kelbrin-bench-batch-floor" "$work/s_$rows.csv") ;;
    floor_file) cmd=("$bin/kelbrin-bench-batch-floor" "$work/s_$rows.csv" -o "$out") ;;
    plain_file) cmd=("$python" bench/plain_batch.py "$work/s_$rows.csv" "$out") ;;
    batch_stdout) cmd=("$bin/kelbrin-batch" "$work/s_$rows.csv") ;;
    batch_file) cmd=("$bin/kelbrin-batch" "$work/s_$rows.csv" -o "$out") ;;
    batch_iec_file) cmd=("$bin/kelbrin-batch" "$work/iec_$rows.csv" -o "$out") ;;
    batch_xlsx_in) cmd=("$bin/kelbrin-batch" "$work/s_$rows.xlsx" -o "$out") ;;
    batch_xlsx_out) out="$work/out.xlsx"; cmd=("$bin/kelbrin-batch" "$work/s_$rows.csv" -o "$out") ;;
    wine_stdout) cmd=("$wine_run" "$win/bin/kelbrin-batch.exe" "$work/s_$rows.csv") ;;
    wine_file) cmd=("$wine_run" "$win/bin/kelbrin-batch.exe" "$work/s_$rows.csv" -o "$out") ;;
  esac
  rm -f "$out"
  start=$(date +%s%N)
  if [[ "$kind" == *stdout ]]; then
    /usr/bin/time -f "%M" -o "$work/time" "${pin[@]}" "${cmd[@]}" >"$out" 2>/dev/null
  else
    /usr/bin/time -f "%M" -o "$work/time" "${pin[@]}" "${cmd[@]}" >/dev/null 2>&1
  fi
  end=$(date +%s%N)
  if [ "$kind" = batch_xlsx_out ]; then
    got=$("$python" -c "import sys, zipfile, re; z = zipfile.ZipFile(sys.argv[1]); \
print(len(re.findall(rb'<row ', z.read('xl/worksheets/sheet1.xml'))) - 1)" "$out")
  else
    got=$(($(wc -l <"$out") - 1))
  fi
  [ "$got" -eq "$rows" ] || { echo "bench/batch_speed.sh: $kind: $rows rows in, $got out" >&2; exit 1; }
  echo "$(((end - start) / 1000)) $(cat "$work/time")"
}

kinds=(floor_stdout floor_file plain_file batch_stdout batch_file batch_iec_file batch_xlsx_in batch_xlsx_out)
# The warm-up takes the first size given, whichever it is: a run without
# 1,000 rows must not look for their file.
warm="${sizes[0]}"
run batch_file "$warm" >/dev/null
if [ -n "${WIN_TREE:-}" ]; then
  win="$(cd "$WIN_TREE" && pwd)"
  wine_run="$PWD/scripts/windows/wine-run.sh"
  export WINEPREFIX="$win/../wine"
  mkdir -p "$WINEPREFIX/drive_c/valve"
  cp "$bin/../share/valve/Valve.mdb" "$WINEPREFIX/drive_c/valve/Valve.mdb"
  kinds+=(wine_stdout wine_file)
  run wine_file "$warm" >/dev/null  # Wine's server up, as on a machine in use
fi
for rows in "${sizes[@]}"; do
  for kind in "${kinds[@]}"; do
    reps=3
    [[ "$rows" -ge 1000000 && "$kind" == batch_xlsx* ]] && reps=1
    for _ in $(seq $reps); do echo "$kind $rows $(run "$kind" "$rows")"; done
  done
done >"$work/figures"

"$python" - "$work/figures" "${core:-unpinned}" <<'PY'
import statistics, sys
from collections import defaultdict
runs = defaultdict(list)
for line in open(sys.argv[1]):
    kind, rows, us, kb = line.split()
    runs[(kind, int(rows))].append((int(us), int(kb)))
def med(kind, rows):
    us = statistics.median(u for u, _ in runs[(kind, rows)])
    kb = max(k for _, k in runs[(kind, rows)])
    return us, kb
names = {"floor_stdout": "floor, to standard output", "floor_file": "floor, -o FILE.csv",
         "plain_file": "plain Python script, to a file", "batch_stdout": "kelbrin-batch, to standard output",
         "batch_file": "kelbrin-batch -o FILE.csv",
         "batch_iec_file": "kelbrin-batch -o FILE.csv, with p1, t1, valve_style", "batch_xlsx_in": "kelbrin-batch FILE.xlsx -o FILE.csv",
         "batch_xlsx_out": "kelbrin-batch -o FILE.xlsx",
         "wine_stdout": "kelbrin-batch.exe under Wine, to standard output",
         "wine_file": "kelbrin-batch.exe under Wine, -o FILE.csv"}
sizes = sorted({r for _, r in runs})
print(f"One core ({sys.argv[2]}); median of 3 runs (1 for the workbooks of a million rows); peak memory is the")
print("largest maximum resident set of the runs.\n")
print("| run | " + " | ".join(f"{r:,} rows: rows/s (ms, MiB)" for r in sizes) + " |")
print("|---|" + "---|" * len(sizes))
for kind in names:
    if (kind, sizes[0]) not in runs:
        continue
    cells = []
    for r in sizes:
        us, kb = med(kind, r)
        cells.append(f"{r / (us / 1e6):,.0f} ({us / 1000:,.0f}, {kb / 1024:.1f})")
    print(f"| {names[kind]} | " + " | ".join(cells) + " |")
print()
print("| ratio | " + " | ".join(f"{r:,} rows" for r in sizes) + " |")
print("|---|" + "---|" * len(sizes))
ratios = [("kelbrin-batch -o FILE.csv ÷ floor -o FILE.csv (time; goal ≤ 3)", "batch_file", "floor_file", False),
          ("plain script ÷ kelbrin-batch -o FILE.csv (time; goal ≥ 3)", "plain_file", "batch_file", False),
          ("kelbrin-batch to standard output: rows/s (goal ≥ 1,000,000)", "batch_stdout", None, True),
          (".xlsx in ÷ CSV in (time; goal ≤ 2)", "batch_xlsx_in", "batch_file", False),
          ("with the IEC check ÷ without (time; goal ≤ 2: half the rows/s or more)", "batch_iec_file", "batch_file",
           False),
          (".xlsx out ÷ CSV out (time; goal ≤ 4)", "batch_xlsx_out", "batch_file", False)]
for label, a, b, rate in ratios:
    cells = []
    for r in sizes:
        ua, _ = med(a, r)
        cells.append(f"{r / (ua / 1e6):,.0f}" if rate else f"{ua / med(b, r)[0]:.2f}")
    print(f"| {label} | " + " | ".join(cells) + " |")
PY
