#!/usr/bin/env bash
# kelbrin-batch on Excel workbooks beside the CSV run of the same schedule, in
# the same run: rows per second and peak memory for .xlsx in (CSV out) and
# .xlsx out (CSV in), on 1,000 and 100,000 rows, median of 3, pinned to one core.
# Also checks that every row came out and that the workbook gives the very
# results of the CSV.
#
#   bash bench/spreadsheets.sh BIN_DIR      (run.sh calls it with its build's bin/)
#
# The workbooks are written by openpyxl (python3-openpyxl, Debian's python3).
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
bin="$1"
python=/usr/bin/python3
"$python" -c "import openpyxl" 2>/dev/null || { echo "bench/spreadsheets.sh: $python has no openpyxl" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
core="$(taskset -pc $$ 2>/dev/null | sed 's/.*: //; s/.*[,-]//')"
pin=()
[ -n "$core" ] && taskset -c "$core" true 2>/dev/null && pin=(taskset -c "$core")

sizes=(1000 100000)
for rows in "${sizes[@]}"; do
  "$python" bench/make_schedule.py "$rows" >"$work/schedule_$rows.csv"
  "$python" bench/make_schedule_xlsx.py "$work/schedule_$rows.csv" "$work/schedule_$rows.xlsx"
  "$python" bench/make_schedule_xlsx.py --shared "$work/schedule_$rows.csv" "$work/shared_$rows.xlsx"
done

rows_in_xlsx() {
  "$python" -c "import sys, zipfile, re; z = zipfile.ZipFile(sys.argv[1]); \
print(len(re.findall(rb'<row ', z.read('xl/worksheets/sheet1.xml'))) - 1)" "$1"
}

timed() {  # timed ROWS KIND: prints "seconds peak_kB"
  local rows="$1" kind="$2" start end out
  local -a args
  case "$kind" in
    csv) args=("$work/schedule_$rows.csv" -o "$work/out.csv"); out="$work/out.csv" ;;
    xlsx_in) args=("$work/schedule_$rows.xlsx" -o "$work/out_xlsx_in.csv"); out="$work/out_xlsx_in.csv" ;;
    xlsx_shared) args=("$work/shared_$rows.xlsx" -o "$work/out_shared.csv"); out="$work/out_shared.csv" ;;
    xlsx_out) args=("$work/schedule_$rows.csv" -o "$work/out.xlsx"); out="$work/out.xlsx" ;;
  esac
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/time" "${pin[@]}" "$bin/kelbrin-batch" "${args[@]}"
  end=$(date +%s%N)
  local got
  if [ "$kind" = xlsx_out ]; then got=$(rows_in_xlsx "$out"); else got=$(($(wc -l <"$out") - 1)); fi
  [ "$got" -eq "$rows" ] || { echo "bench/spreadsheets.sh: $kind: $rows rows in, $got out" >&2; exit 1; }
  echo "$(((end - start) / 1000)) $(cat "$work/time")"
}

timed 1000 csv >/dev/null  # warm-up
: >"$work/figures"
for rows in "${sizes[@]}"; do
  for rep in 1 2 3; do
    for kind in csv xlsx_in xlsx_shared xlsx_out; do
      echo "$kind $rows $(timed "$rows" "$kind")" >>"$work/figures"
    done
  done
  for out in out_xlsx_in out_shared; do
    cmp -s "$work/out.csv" "$work/$out.csv" || {
      echo "bench/spreadsheets.sh: $rows rows: the workbook's results ($out) differ from the CSV's" >&2; exit 1; }
  done
done

"$python" - "$work/figures" "${core:-unpinned}" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    kind, rows, us, kb = line.split()
    runs.setdefault((kind, int(rows)), []).append((int(us) / 1e6, int(kb) / 1024))
med = {k: (statistics.median(t for t, _ in v), statistics.median(m for _, m in v)) for k, v in runs.items()}
names = {"csv": "CSV in, CSV out (the floor)", "xlsx_in": ".xlsx in (inline strings), CSV out",
         "xlsx_shared": ".xlsx in (shared strings, one a tag), CSV out", "xlsx_out": "CSV in, .xlsx out"}
print(f"Spreadsheets (median of 3, pinned to core {sys.argv[2]}; the workbook gave the CSV's results):")
print()
print("| Run | 100,000 rows | rows/s | against CSV | peak MiB, 1,000 → 100,000 rows | Goal | Met |")
print("|---|---|---|---|---|---|---|")
csv_t, csv_m = med[("csv", 100000)]
for kind in ("csv", "xlsx_in", "xlsx_shared", "xlsx_out"):
    t, m = med[(kind, 100000)]
    m1k = med[(kind, 1000)][1]
    if kind == "csv":
        goal, met = "—", "—"
    elif kind.startswith("xlsx_") and kind != "xlsx_out":
        goal, met = "memory flat (≤ +4 MiB)", "yes" if m - m1k <= 4 else "**no**"
    else:
        goal, met = "peak ≤ 1.5 × CSV's", "yes" if m <= 1.5 * csv_m else "**no**"
    print(f"| {names[kind]} | {t:.2f} s | {100000 / t:,.0f} | ×{t / csv_t:.2f} time, ×{m / csv_m:.2f} memory "
          f"| {m1k:.1f} → {m:.1f} | {goal} | {met} |")
PY
