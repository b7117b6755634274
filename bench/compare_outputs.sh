#!/usr/bin/env bash
# Two builds of kelbrin-batch on the same large random schedules (the
# reference check's rows, with schedule columns of their own holding texts a
# writer must quote, guard or escape): their CSV and JSON byte for byte, and
# the cells of their .xlsx results by openpyxl, from both a CSV and an .xlsx
# schedule; and the IEC 60534-2-1 check's columns, water and steam, with and
# without pipe sizes, its refusals, in an English and a Chinese header (the
# check's words follow the header), CSV and JSON byte for byte. For a change
# that must not move a single figure.
#
#   bash bench/compare_outputs.sh OLD_BIN_DIR NEW_BIN_DIR [ROWS] [SEED]
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
old="$(cd "$1" && pwd)"
new="$(cd "$2" && pwd)"
rows="${3:-200000}"
seed="${4:-26}"
python=/usr/bin/python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$python" - "$rows" "$seed" "$work/s.csv" <<'PY'
import csv, random, sys
sys.path.insert(0, "tests/reference")
import check_batch
n, seed, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rng = random.Random(seed + 1)
odd = ["", "=SUM(A1)", "+1", "-1.5", "-x", "@home", "'=1", "a,b", 'say "hi"', "two\nlines", " padded ",
       "备注", "\tx", "1e5", "DN50"]
columns = ['tag', 'medium', 'type', 'method', 'flow', 'dp', 'load', 'dt', 'flow_unit', 'dp_unit', 'load_unit',
           'dp_circuit', 'note', 'room']
with open(out, "w", newline="") as f:
    w = csv.DictWriter(f, fieldnames=columns, lineterminator="\n")
    w.writeheader()
    for row in check_batch.rows(n, seed):
        row["note"] = rng.choice(odd)
        row["room"] = f"B{rng.randint(1, 40)}-{rng.randint(100, 999)}"
        if rng.random() < 0.01:
            row["tag"] = rng.choice(odd)
        w.writerow(row)
PY
# The check's rows: conditions drawn from a few, as schedules repeat them,
# and from many; now and then a cell it refuses.
"$python" - "$rows" "$seed" "$work/iec.csv" "$work/iec_zh.csv" <<'PY'
import csv, random, sys
n, seed = int(sys.argv[1]), int(sys.argv[2])
rng = random.Random(seed + 2)
english = ["tag", "medium", "flow", "flow_unit", "dp", "dp_unit", "p1", "p1_unit", "t1", "p2", "p2_unit", "fl", "xt",
           "fd", "valve_style", "pipe_dn"]
chinese = ["位号", "介质", "流量", "流量单位", "阀压降", "压差单位", "阀前压力", "阀前压力单位", "温度", "阀后压力",
           "阀后压力单位", "压力恢复系数", "压差比系数", "阀型修正系数", "阀型", "管道口径"]
styles = ["", "globe", "ball", "butterfly", "globe-cage", "angle", "V型球阀", "蝶阀", "截止阀", "gate", "Ball"]
units = ["", "kPa", "kPa(a)", "bar", "bar abs", "MPa", "千帕（绝压）", "psi", "kg/cm2 a", "furlong"]
odd = ["", "x", "-5", "1e9", "DN", "５０", " 12 ", "0"]
few = [(rng.uniform(100, 900), rng.uniform(5, 95)) for _ in range(12)]
def maybe(p, value, other=""):
    return value if rng.random() < p else other
rows = []
for i in range(n):
    steam = rng.random() < 0.3
    p1, t1 = rng.choice(few) if rng.random() < 0.6 else (rng.uniform(20, 2500), rng.uniform(0, 200))
    row = {"tag": f"I{i}", "medium": "steam" if steam else "water", "flow": f"{rng.uniform(0.2, 400):.4g}",
           "flow_unit": "kg/h" if steam else "m3/h", "dp": f"{rng.uniform(5, 800 if steam else 150):.4g}",
           "dp_unit": "kPa", "p1": maybe(0.9, f"{p1:.4g}"), "p1_unit": maybe(0.3, rng.choice(units)),
           "t1": maybe(0.5 if steam else 0.95, f"{t1 + (150 if steam else 0):.3g}"),
           "p2": maybe(0.9 if steam else 0.05, f"{rng.uniform(0, 600):.4g}"), "p2_unit": maybe(0.3, rng.choice(units)),
           "fl": maybe(0.2, f"{rng.uniform(0.4, 1.05):.3g}"), "xt": maybe(0.2, f"{rng.uniform(0.1, 0.9):.3g}"),
           "fd": maybe(0.1, f"{rng.uniform(0.1, 1):.2g}"), "valve_style": rng.choice(styles),
           "pipe_dn": maybe(0.4, rng.choice(["", "DN"]) + str(rng.choice([15, 20, 25, 32, 40, 50, 65, 80, 100, 150])))}
    if rng.random() < 0.03:
        row[rng.choice(english[4:])] = rng.choice(odd)
    rows.append(row)
for out, header in ((sys.argv[3], english), (sys.argv[4], chinese)):
    with open(out, "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(header)
        for row in rows:
            w.writerow([row[c] for c in english])
PY
# A plain number a number cell, anything else (full-width digits too) text.
"$python" - "$work/s.csv" "$work/s.xlsx" <<'PY'
import csv, re, sys, openpyxl
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet("schedule")
number = re.compile(r"-?[0-9]+(\.[0-9]*)?([eE][-+]?[0-9]+)?")
with open(sys.argv[1], encoding="utf-8", newline="") as f:
    for row in csv.reader(f):
        ws.append([float(v) if number.fullmatch(v) else (v or None) for v in row])
wb.save(sys.argv[2])
PY

status=0
# compare INPUT OUTPUT: both builds' results of one schedule in one form.
compare() {
  local input="$1" output="$2" side bin rc what="$1 -> $2"
  for side in old new; do
    bin="$old"; [ "$side" = new ] && bin="$new"
    rc=0
    "$bin/kelbrin-batch" "$work/$input" -o "$work/$side.$output" 2>"$work/$side.err" || rc=$?
    echo "$rc" >>"$work/$side.err"
  done
  if ! cmp -s "$work/old.err" "$work/new.err"; then echo "DIFFER (messages, exit): $what"; status=1; fi
  if [ "$output" = xlsx ]; then
    if "$python" - "$work/old.xlsx" "$work/new.xlsx" <<'PY'
import sys, openpyxl
a, b = (openpyxl.load_workbook(p, read_only=True) for p in sys.argv[1:3])
if a.sheetnames != b.sheetnames: sys.exit(1)
for name in a.sheetnames:
    for ra, rb in zip(a[name].iter_rows(values_only=True), b[name].iter_rows(values_only=True), strict=True):
        if ra != rb: print(ra, rb); sys.exit(1)
PY
    then echo "same cells: $what"; else echo "DIFFER: $what"; status=1; fi
  elif cmp "$work/old.$output" "$work/new.$output"; then
    echo "same bytes: $what ($(wc -l <"$work/new.$output") lines)"
  else
    echo "DIFFER: $what"; status=1
  fi
}
for input in s.csv s.xlsx; do
  for output in csv json xlsx; do compare "$input" "$output"; done
done
for input in iec.csv iec_zh.csv; do
  for output in csv json; do compare "$input" "$output"; done
done
exit $status
