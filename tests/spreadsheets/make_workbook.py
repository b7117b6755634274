#!/usr/bin/env python3
"""Small hostile or bound-sized workbooks for the shell cases, written with
zipfile (stored, so that a part's size is what it says).

usage: make_workbook.py KIND SIZE OUT.xlsx [batch]
  strings-empty  a table of shared texts of exactly SIZE bytes, all <si/>
  strings-text   a table of exactly SIZE bytes, texts of 1 MiB at most
  relations      a table of SIZE bytes, named by 1,000 relationships
  deep           a sheet whose elements nest SIZE deep, and close
  open           a sheet of SIZE bytes of elements never closed
  names          a sheet of SIZE bytes of empty elements, each named anew
The sheet holds the catalogue header and one row (with "batch", a schedule
of one tag), its texts taken from the table of shared texts when there is one.
"""

import os
import sys
import zipfile

KIND, BYTES, OUT = sys.argv[1], int(sys.argv[2]), sys.argv[3]
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
HEADER, ROW = ["类型", "kv", "阀门编号", "驱动器编号"], ["二通阀", "6.3", "VB", "ACT"]
if sys.argv[4:] == ["batch"]:
    HEADER, ROW = ["tag"], ["A"]


def rels(items):
    return (f'<?xml version="1.0"?><Relationships xmlns="{PKG}">' +
            "".join(f'<Relationship Id="{i}" Type="{REL}/{t}" Target="{target}"/>' for i, t, target in items) +
            "</Relationships>")


def cells(r, values, shared):
    out = []
    for c, v in enumerate(values):
        ref = "ABCD"[c] + str(r)
        if shared is not None:
            out.append(f'<c r="{ref}" t="s"><v>{shared.index(v)}</v></c>')
        else:
            out.append(f'<c r="{ref}" t="inlineStr"><is><t>{v}</t></is></c>')
    return f'<row r="{r}">' + "".join(out) + "</row>"


def table(items, size):
    """<sst> of exactly size bytes: the items, then <si/> to fill."""
    head = f'<sst xmlns="{MAIN}">'
    tail = "</sst>"
    body = "".join(f"<si><t>{t}</t></si>" for t in items)
    left = size - len((head + body + tail).encode())
    if left < 0:
        sys.exit("too small")
    fill, rest = divmod(left, 5)
    # What is left over after the <si/> goes into the first text as spaces... of the head.
    head = f'<sst xmlns="{MAIN}"' + " " * rest + ">"
    return head + body + "<si/>" * fill + tail


shared = None
strings = None
sheet_extra = ""
if KIND.startswith("strings") or KIND == "relations":
    shared = HEADER + ROW
    texts = [t for t in shared]
    if KIND == "strings-text":
        budget = BYTES - 2000
        while budget > 16:
            n = min(1 << 20, budget - 16)
            texts.append("x" * n)
            budget -= n + 16
    strings = table(texts, BYTES)
elif KIND == "deep":
    # <worksheet> and <sheetData> are two levels of it.
    sheet_extra = "<x>" * (BYTES - 2) + "</x>" * (BYTES - 2)
elif KIND == "open":
    # <a> and <b> at random, so that it packs no better than a real sheet.
    eight = ["".join("<a>" if b & (1 << i) else "<b>" for i in range(8)) for b in range(256)]
    sheet_extra = "".join(eight[b] for b in os.urandom(BYTES // 24 + 1))
elif KIND == "names":
    parts, n, i = [], 0, 0
    while n < BYTES:
        t = f"<n{i}/>"
        parts.append(t)
        n += len(t)
        i += 1
    sheet_extra = "".join(parts)
else:
    sys.exit("unknown kind " + KIND)

sheet = (f'<?xml version="1.0"?><worksheet xmlns="{MAIN}"><sheetData>' + cells(1, HEADER, shared) +
         cells(2, ROW, shared) + sheet_extra + "</sheetData></worksheet>")
book_rels = [("rId1", "worksheet", "worksheets/sheet1.xml")]
if strings is not None:
    book_rels += [(f"rS{i}", "sharedStrings", "sharedStrings.xml") for i in range(1000 if KIND == "relations" else 1)]
deflated = KIND in ("open", "names")
with zipfile.ZipFile(OUT, "w", zipfile.ZIP_DEFLATED if deflated else zipfile.ZIP_STORED) as z:
    z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/'
               'package/2006/content-types"/>')
    z.writestr("_rels/.rels", rels([("rId1", "officeDocument", "xl/workbook.xml")]))
    z.writestr("xl/workbook.xml", f'<?xml version="1.0"?><workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets>'
               '<sheet name="s" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels", rels(book_rels))
    z.writestr("xl/worksheets/sheet1.xml", sheet)
    if strings is not None:
        z.writestr("xl/sharedStrings.xml", strings)
