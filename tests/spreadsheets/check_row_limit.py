#!/usr/bin/env python3
"""The results of kelbrin-batch in an .xlsx at Excel's 1,048,576 rows of a
sheet and one past it: the bound is written whole, as openpyxl and the
sheet's own XML tell; one row more is refused in our words, and no file
appears. Each run writes a million rows: a lean schedule keeps it to a few
seconds.

usage: check_row_limit.py KELBRIN_BATCH
"""

import os
import subprocess
import sys
import tempfile
import zipfile

import openpyxl

BATCH = sys.argv[1]
WORK = tempfile.mkdtemp(prefix="kelbrin-rows-")
SHEET_ROWS = 1_048_576
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


# The rows name no figure, so none is sized, which keeps a million of them
# lean; the run says so with this status and writes the workbook whole.
NOT_ALL_SIZED = 3


def run(results, target):
    """A schedule of one column whose last row is tagged LAST."""
    schedule = b"tag\n" + b"A\n" * (results - 1) + b"LAST\n"
    return subprocess.run([BATCH, "-o", target], input=schedule, capture_output=True)


def last_row(workbook):
    """The number of rows in the sheet's XML and the last one, read as a stream."""
    rows, tail = 0, b""
    with zipfile.ZipFile(workbook) as z, z.open("xl/worksheets/sheet1.xml") as f:
        while chunk := f.read(1 << 22):
            joined = tail + chunk
            rows += joined.count(b"<row ") - tail.count(b"<row ")
            tail = joined[-4096:]
    return rows, tail[tail.rfind(b"<row "):]


at = os.path.join(WORK, "at.xlsx")
got = run(SHEET_ROWS - 1, at)
check(got.returncode == NOT_ALL_SIZED, f"the header and 1,048,575 results: {got.returncode} {got.stderr}")
if os.path.exists(at):
    sheet = openpyxl.load_workbook(at, read_only=True).worksheets[0]
    check(sheet.max_row == SHEET_ROWS, f"openpyxl: {sheet.max_row} rows")
    rows, last = last_row(at)
    check(rows == SHEET_ROWS and last.startswith(b'<row r="1048576"') and b"<t>LAST</t>" in last,
          f"the sheet's XML: {rows} rows, the last {last[:200]!r}")

past = os.path.join(WORK, "past.xlsx")
got = run(SHEET_ROWS, past)
check(got.returncode == 1 and b"cannot write " in got.stderr and
      b"the results go beyond the 1,048,576 rows an Excel sheet holds (the header and 1,048,575 results); "
      b"write CSV or JSON instead" in got.stderr and b"out of range" not in got.stderr,
      f"one result more: {got.returncode} {got.stderr}")
check(not os.path.exists(past) and os.listdir(WORK) == ["at.xlsx"], f"one result more leaves {os.listdir(WORK)}")

if failures:
    print(f"{len(failures)} checks failed; files kept in {WORK}", file=sys.stderr)
    sys.exit(1)
subprocess.run(["rm", "-rf", WORK])
print("row limit checks passed")
