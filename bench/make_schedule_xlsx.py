#!/usr/bin/env python3
"""Writes the schedule of a CSV made by make_schedule.py as an .xlsx workbook,
with openpyxl (write-only, so it streams), figures as number cells and the
rest as text, as an engineer's sheet holds them. openpyxl writes texts
inline; with --shared they are moved to a shared-string table afterwards,
as Excel saves them (every tag is a string of its own there).

usage: make_schedule_xlsx.py [--shared] IN.csv OUT.xlsx
"""

import csv
import html
import re
import sys
import zipfile
from xml.sax.saxutils import escape

import openpyxl


def share_strings(path):
    with zipfile.ZipFile(path) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    index = {}

    def shared(m):
        text = html.unescape(m.group(2).decode("utf-8"))
        return b'<c%s t="s"><v>%d</v></c>' % (m.group(1), index.setdefault(text, len(index)))

    sheet = [n for n in parts if n.startswith("xl/worksheets/")][0]
    parts[sheet] = re.sub(rb'<c([^>]*?) t="inlineStr"><is><t>(.*?)</t></is></c>', shared, parts[sheet])
    parts["xl/sharedStrings.xml"] = (
        '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        f'uniqueCount="{len(index)}">' + "".join(f"<si><t>{escape(t)}</t></si>" for t in index) + "</sst>"
    ).encode("utf-8")
    parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace(
        b"</Relationships>", b'<Relationship Id="rIdSst" Target="sharedStrings.xml" Type="http://schemas.'
        b'openxmlformats.org/officeDocument/2006/relationships/sharedStrings"/></Relationships>')
    parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace(
        b"</Types>", b'<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-'
        b'officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, data)

FIGURES = {"flow", "dp", "load", "dt"}


def main():
    args = sys.argv[1:]
    shared = args[:1] == ["--shared"]
    args = args[1:] if shared else args
    if len(args) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet("schedule")
    with open(args[0], encoding="utf-8", newline="") as f:
        rows = csv.reader(f)
        header = next(rows)
        ws.append(header)
        figure = [name in FIGURES for name in header]
        for row in rows:
            ws.append([float(v) if is_figure and v else (v or None) for v, is_figure in zip(row, figure)])
    wb.save(args[1])
    if shared:
        share_strings(args[1])


if __name__ == "__main__":
    main()
