#!/usr/bin/env python3
"""A CSV schedule as an engineer keeps it in Excel, written with openpyxl: each
line a sheet row from row 1, each field a cell; a field that is a plain
number a number cell, anything else (full-width digits too) a text cell, an
empty field no cell.

usage: csv_to_workbook.py IN.csv OUT.xlsx
"""

import csv
import re
import sys

import openpyxl

source, target = sys.argv[1], sys.argv[2]
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "选型表"
with open(source, encoding="utf-8", newline="") as f:
    for r, fields in enumerate(csv.reader(f), start=1):
        for c, text in enumerate(fields, start=1):
            if text == "":
                continue
            number = re.fullmatch(r"-?\d+(\.\d+)?", text)
            ws.cell(row=r, column=c, value=float(text) if number else text)
wb.save(target)
