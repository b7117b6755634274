#!/usr/bin/env python3
"""Reads two workbooks with openpyxl and compares every worksheet's name and
cell values: the schedule window's results against kelbrin-batch's.

usage: same_cells.py ONE.xlsx OTHER.xlsx
Exit 0 when they agree, 1 with the first difference."""

import sys

import openpyxl


def cells(path):
    book = openpyxl.load_workbook(path, read_only=True)
    return [(sheet.title, [list(row) for row in sheet.iter_rows(values_only=True)]) for sheet in book.worksheets]


def main(one, other):
    a, b = cells(one), cells(other)
    if [t for t, _ in a] != [t for t, _ in b]:
        return "sheets %r, not %r" % ([t for t, _ in a], [t for t, _ in b])
    for (title, rows), (_, others) in zip(a, b):
        if len(rows) != len(others):
            return "%s: %d rows, not %d" % (title, len(rows), len(others))
        for n, (row, want) in enumerate(zip(rows, others), start=1):
            if row != want:
                return "%s row %d: %r, not %r" % (title, n, row, want)
    return None


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    why = main(sys.argv[1], sys.argv[2])
    if why:
        print(why, file=sys.stderr)
        sys.exit(1)
