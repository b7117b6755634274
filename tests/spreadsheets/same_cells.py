#!/usr/bin/env python3
"""Whether two workbooks' first worksheets hold the same cells, as openpyxl
reads them; prints the rows that differ. The windows' results workbook is
held against the one kelbrin-batch writes for the same schedule.

usage: same_cells.py WINDOW.xlsx BATCH.xlsx     (exit 1 when they differ)
"""

import sys

import openpyxl


def cells(path):
    sheet = openpyxl.load_workbook(path, read_only=True).worksheets[0]
    return [tuple(c.value for c in row) for row in sheet.iter_rows()]


window, batch = cells(sys.argv[1]), cells(sys.argv[2])
if window != batch:
    for i, (a, b) in enumerate(zip(window, batch)):
        if a != b:
            print(f"row {i + 1}: window {a}\n        batch  {b}")
    print(f"{len(window)} rows against {len(batch)}")
    sys.exit(1)
print(f"{len(window)} rows, the same cells as kelbrin-batch's")
