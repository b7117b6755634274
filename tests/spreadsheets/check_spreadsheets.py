#!/usr/bin/env python3
"""Spreadsheets in and out of kelbrin-batch and kelbrin-catalogue, with files
made by tools we did not write: workbooks by openpyxl (and, for the parts
openpyxl does not write, its workbooks with the XML rewritten through
zipfile), GB18030 text by Python's codec, and our .xlsx output read back by
openpyxl.

usage: check_spreadsheets.py KELBRIN_BATCH KELBRIN_CATALOGUE
"""

import csv
import html
import io
import json
import os
import random
import re
import sqlite3
import subprocess
import sys
import tempfile
import zipfile
import zlib
from xml.sax.saxutils import escape

import openpyxl

BATCH, CATALOGUE = sys.argv[1], sys.argv[2]
WORK = tempfile.mkdtemp(prefix="kelbrin-sheets-")
failures = []

HEADER = ["tag", "medium", "type", "method", "flow", "dp", "load", "dt", "flow_unit", "dp_unit", "load_unit",
          "dp_circuit"]
# The units of the rows above whose unit cells are empty.
UNITS = ("--flow-unit", "m3/h", "--dp-unit", "psi")


def plain_number(text):
    """The texts a number cell shows back unchanged: no sign but a minus, no
    leading zero, no exponent, no blanks, at most 15 digits, not minus zero."""
    return (re.fullmatch(r"-?(0|[1-9][0-9]*)(\.[0-9]+)?", text) is not None and
            sum(ch.isdigit() for ch in text) <= 15 and not (text.startswith("-") and float(text) == 0))

# A schedule as cell values: texts, numbers (ints, floats, one that is not
# short in binary), Chinese captions and units, blanks, a by-load row, steam.
ROWS = [
    ["W1", "water", "two-way", "flow", 4, 5.5, None, None, "m3/h", "psi", None, 4],
    ["冷水-2", "冷/热水", "二通阀", "根据流量计算", 3.92, "5.5", None, None, None, None, None, None],
    ["L3", "water", "three-way-mixing", "load", None, 30, 120, 5, "l/s", "kPa", "kw", None],
    ["L4", "water", "two-way", "根据冷/热量计算", None, 0.3, 86000, 5.5, "gpm", "bar", "kcal/h", 0.5],
    ["S5", "steam", "two-way", "flow", 1000, 5, None, None, "kg/h", "bar", None, None],
    ["R6", "water", None, None, "x", 5.5, None, None, None, None, None, None],
    ["I7", "steam", "three-way-mixing", None, 1, 1, None, None, None, None, None, None],
    ["E8", "water", None, None, 1e39, 1, None, None, None, None, None, None],
    ["B9", None, None, None, 0.1 + 0.2, 2.5e-3 * 1000, None, None, None, None, None, None],
    ["引号,\"逗号\"", None, None, None, 12, 7, None, None, None, None, None, 30],
]
# Texts a spreadsheet would take for other numbers than typed, and plain
# numbers as texts, for the cells of the .xlsx output.
NUMBER_ROWS = [
    ["010", None, None, None, "１０", "4,5", None, None, None, None, None, " 10"],
    ["-3", None, None, None, "0.25", "4.50", None, None, "m3/h", "kPa", None, "1e5"],
    ["5.", None, None, None, "-0", "123456789012345", None, None, None, None, None, "1234567890123456"],
]


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def path(name):
    return os.path.join(WORK, name)


def run(*args, stdin=None):
    return subprocess.run(list(args), input=stdin, capture_output=True)


def shortest(value):
    """The text a cell value stands for: what the reader must give."""
    if value is None:
        return ""
    if isinstance(value, bool):
        return "TRUE" if value else "FALSE"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        # openpyxl stores a float with 16 significant digits.
        text = repr(float("%.16g" % value))
        if text.endswith(".0"):
            text = text[:-2]
        if "e" in text:
            mantissa, exponent = text.split("e")
            text = f"{mantissa}e{int(exponent):+03d}"
        return text
    return value


def csv_text(rows):
    out = io.StringIO()
    csv.writer(out, lineterminator="\n").writerows(rows)
    return out.getvalue()


def rewrite(xlsx, change):
    """Rewrites the parts of a workbook: change(name, text) -> text or None (drop)."""
    with zipfile.ZipFile(xlsx) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    extra = {}
    with zipfile.ZipFile(xlsx, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in list(parts.items()):
            new = change(name, data.decode("utf-8"), extra)
            if new is not None:
                z.writestr(name, new)
        for name, text in extra.items():
            z.writestr(name, text)


def to_shared_strings(name, text, extra):
    """openpyxl writes texts inline; this moves them to a shared-string
    table, with some entries as rich text and one with a phonetic run."""
    if name == "xl/worksheets/sheet1.xml":
        strings = []

        def shared(m):
            strings.append(html.unescape(m.group(2)))
            return f'<c{m.group(1)} t="s"><v>{len(strings) - 1}</v></c>'

        text = re.sub(r'<c([^>]*?) t="inlineStr"><is><t>(.*?)</t></is></c>', shared, text)
        # Rows that are there but hold nothing: no cells, a styled empty cell,
        # an empty text.
        strings.append("")
        text = text.replace("<sheetData>", f'<sheetData><row r="1"/><row r="2"><c r="B2" s="0"/>'
                                           f'<c r="C2" t="s"><v>{len(strings) - 1}</v></c></row>', 1)
        items = []
        for i, s in enumerate(strings):
            if i % 3 == 1 and len(s) > 1:  # rich text: the same text in two runs
                items.append(f'<si><r><rPr><b/></rPr><t>{escape(s[:1])}</t></r><r><t xml:space="preserve">'
                             f'{escape(s[1:])}</t></r><rPh sb="0" eb="1"><t>READING</t></rPh></si>')
            else:
                items.append(f"<si><t>{escape(s)}</t></si>")
        extra["xl/sharedStrings.xml"] = (
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            f'count="{len(items)}" uniqueCount="{len(items)}">' + "".join(items) + "</sst>")
        return text
    if name == "xl/_rels/workbook.xml.rels":
        return text.replace("</Relationships>",
                            '<Relationship Id="rIdSst" Target="sharedStrings.xml" Type="http://schemas.'
                            'openxmlformats.org/officeDocument/2006/relationships/sharedStrings"/></Relationships>')
    if name == "[Content_Types].xml":
        return text.replace("</Types>",
                            '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-'
                            'officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
    return text


def schedule_workbook(name, rows, header_row=1, extra_sheet=None):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "计划"
    for r, values in enumerate([HEADER] + rows, start=header_row):
        for c, v in enumerate(values, start=1):
            if v is not None:
                ws.cell(row=r, column=c, value=v)
    if extra_sheet:
        other = wb.create_sheet(extra_sheet[0])
        for values in extra_sheet[1]:
            other.append(values)
    wb.save(path(name))
    return path(name)


# kelbrin-batch's exit status for a run that read its schedule to the end
# and left some rows unsized: most schedules here hold such rows on purpose.
NOT_ALL_SIZED = 3


def results_of(completed):
    return completed.stdout.decode("utf-8")


# --- .xlsx in: the same results as the CSV of the same schedule --------------

def check_xlsx_in():
    csv_file = path("schedule.csv")
    with open(csv_file, "w", encoding="utf-8", newline="") as f:
        f.write(csv_text([HEADER] + [[shortest(v) for v in row] for row in ROWS]))
    expected = run(BATCH, *UNITS, csv_file)
    # 3: the schedule holds rows that are not sized, on purpose.
    check(expected.returncode == NOT_ALL_SIZED, f"CSV schedule runs: {expected.stderr}")

    inline = schedule_workbook("inline.xlsx", ROWS)
    shared = schedule_workbook("shared.xlsx", ROWS, header_row=3)  # empty rows above the header
    rewrite(shared, to_shared_strings)
    with zipfile.ZipFile(shared) as z:
        check(b"<r><rPr>" in z.read("xl/sharedStrings.xml"), "the fixture holds rich text")
        check(b'<row r="1"/><row r="2">' in z.read("xl/worksheets/sheet1.xml"), "the fixture has empty rows first")
    for name, workbook in (("inline strings", inline), ("shared and rich strings, blank first rows", shared)):
        got = run(BATCH, *UNITS, workbook)
        check(got.returncode == NOT_ALL_SIZED, f"{name}: exit {got.returncode} {got.stderr}")
        check(results_of(got) == results_of(expected),
              f"{name}: results differ from the CSV's:\n{results_of(got)}\n---\n{results_of(expected)}")

    # Another sheet by name; a missing one is named with the sheets there are.
    both = schedule_workbook("two.xlsx", [["X", None, None, None, 1, 1]],
                             extra_sheet=("second", [HEADER[:6], ["Y", None, None, None, 4, 5.5]]))
    got = run(BATCH, *UNITS, "--sheet", "second", both)
    check(got.returncode == 0 and "\nY,ok,4,6.43," in results_of(got), f"--sheet: {got.stdout} {got.stderr}")
    got = run(BATCH, "--sheet", "third", both)
    check(got.returncode == 2 and b'no sheet named "third"' in got.stderr and b"second" in got.stderr,
          f"missing sheet: {got.stderr}")


# --- cells that are no typed text: formulas, errors, empty texts --------------

def check_cells():
    rows = [["F1", None, None, None, "=2+1.92", 5.5], ["E2", None, None, None, "#DIV/0!", 5.5],
            ["N3", None, None, None, "=1/0", 5.5], ["T4", None, None, None, 4, "=A1"],
            ["#N/A", None, None, None, 4, 5.5]]
    workbook = path("cells.xlsx")
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(HEADER[:6])
    for r in rows:
        ws.append(r)
    wb.save(workbook)

    def cache(name, text, extra):
        if name != "xl/worksheets/sheet1.xml":
            return text
        # Excel keeps a formula's result beside it, at full precision; a
        # formula whose result is a text is marked t="str".
        text = text.replace("<f>2+1.92</f><v></v>", "<f>2+1.92</f><v>3.9199999999999999</v>")
        text = re.sub(r'<c r="F5"><f>A1</f><v></v></c>', '<c r="F5" t="str"><f>A1</f><v>5.5</v></c>', text)
        return text.replace('t="inlineStr"><is><t>#N/A</t></is>', 't="e"><v>#N/A</v>')

    rewrite(workbook, cache)
    got = run(BATCH, *UNITS, workbook)
    out = results_of(got)
    check(got.returncode == NOT_ALL_SIZED, f"cells: {got.stderr}")
    check("\nF1,ok,3.92,6.30,6.3,20,5.50," in out, f"formula by its saved value: {out}")
    check("\nE2,invalid,,,,,,,,,flow: the cell holds the error #DIV/0!," in out, f"error cell: {out}")
    check("\nN3,invalid,,,,,,,,,flow: the cell holds a formula with no saved result" in out,
          f"formula never calculated: {out}")
    check("\nT4,ok,4,6.43," in out, f"text formula by its saved text: {out}")
    check("\n#N/A,invalid,,,,,,,,,tag: the cell holds the error #N/A," in out, f"error in the tag: {out}")


# --- .xlsx out, read back by openpyxl -----------------------------------------

def display_width(text):
    return sum(2 if ord(ch) >= 0x1100 and (0x2E80 <= ord(ch) <= 0xA4CF or 0xFF00 <= ord(ch) <= 0xFF60
                                            or ord(ch) <= 0x115F) else 1 for ch in text)


def check_xlsx_out():
    csv_file = path("numbers.csv")
    with open(csv_file, "w", encoding="utf-8", newline="") as f:
        f.write(csv_text([HEADER] + [[shortest(v) for v in row] for row in ROWS + NUMBER_ROWS]))
    out_csv, out_xlsx, out_json = path("results.csv"), path("results.xlsx"), path("results.json")
    for target in (out_csv, out_xlsx, out_json):
        got = run(BATCH, *UNITS, csv_file, "-o", target)
        check(got.returncode == NOT_ALL_SIZED and got.stdout == b"", f"-o {target}: {got.returncode} {got.stderr}")
    # utf-8-sig: the file begins with a byte-order mark, checked below.
    with open(out_csv, encoding="utf-8-sig", newline="") as f:
        results = list(csv.reader(f))
    result_columns = results[0]
    with open(csv_file, encoding="utf-8", newline="") as f:
        inputs = list(csv.reader(f))
    with open(out_json, encoding="utf-8") as f:
        check(f.readline().startswith('{"tag":"W1","status":"ok"'), "-o .json writes JSON lines")
    # A file for Excel begins with a byte-order mark unless --no-bom; standard
    # output has none unless --bom. The bytes after it are the same.
    stdout = run(BATCH, *UNITS, csv_file).stdout
    check(stdout.startswith(b"tag,status,"), "standard output has no byte-order mark")
    check(open(out_csv, "rb").read() == b"\xef\xbb\xbf" + stdout, "-o .csv is a byte-order mark and stdout's CSV")
    got = run(BATCH, *UNITS, csv_file, "--no-bom", "-o", path("plain.csv"))
    check(got.returncode == NOT_ALL_SIZED and open(path("plain.csv"), "rb").read() == stdout, "--no-bom: stdout's CSV")
    check(run(BATCH, *UNITS, csv_file, "--bom").stdout == b"\xef\xbb\xbf" + stdout, "--bom on standard output")
    for args, says in ((["--bom", "--no-bom"], b"--bom and --no-bom contradict each other"),
                       (["--no-bom", "-o", path("x.xlsx")], b"--no-bom is for CSV output"),
                       (["--no-bom", "--json"], b"--no-bom is for CSV output"),
                       (["--bom", "-o", path("x.json")], b"--bom is for CSV output")):
        got = run(BATCH, *UNITS, csv_file, *args)
        check(got.returncode == 2 and says in got.stderr and got.stdout == b"", f"{args}: {got.stderr}")

    wb = openpyxl.load_workbook(out_xlsx)
    check(len(wb.worksheets) == 1, "one worksheet")
    ws = wb.worksheets[0]
    check(ws.freeze_panes == "A2", f"header row frozen: {ws.freeze_panes}")
    sheet = list(ws.iter_rows())
    check(len(sheet) == len(results), f"{len(sheet)} rows in the sheet, {len(results)} in the CSV")
    # The tag is the schedule's; the flow (derived by load) and its unit are
    # named apart from the schedule's, so that the sheet reads back as one.
    assert result_columns[0] == "tag"
    sheet_results = [{"flow": "sized_flow", "dp_unit": "dp_actual_unit"}.get(n, n) for n in result_columns[1:]]
    results = [row[1:] for row in results]
    width = len(inputs[0]) + len(sheet_results)
    header = [c.value for c in sheet[0]]
    check(header == inputs[0] + sheet_results, f"header: {header}")
    check(all(c.font.b and c.data_type == "s" for c in sheet[0]), "header cells are bold texts")
    authority = sheet_results.index("authority")
    check(sum(1 for row in results[1:] if row[authority]) >= 2, "the schedule gives authority figures")
    for kind, texts in (("numbers", ("-3", "0.25", "4.50", "123456789012345")),
                        ("texts", ("010", "１０", "4,5", " 10", "1e5", "-0", "1234567890123456"))):
        check(set(texts) <= {text for row in inputs[1:] for text in row}, f"the schedule has the {kind} {texts}")
    numbers = 0
    for r, (cells, given, result) in enumerate(zip(sheet[1:], inputs[1:], results[1:]), start=2):
        check(len(cells) <= width, f"row {r}: {len(cells)} cells")
        cells = list(cells) + [None] * (width - len(cells))
        for c, text in enumerate(given + result):
            cell = cells[c]
            name = (inputs[0] + sheet_results)[c]
            value = cell.value if cell is not None else None
            where = f"row {r} {name} {text!r} -> {value!r}"
            if text == "":
                check(value is None, f"{where}: empty text, empty cell")
            elif plain_number(text) and name != "tag":  # a tag is text: 1.10 and 1.1 are two
                numbers += 1
                decimals = len(text.split(".")[1]) if "." in text else 0
                check(cell.data_type == "n" and value == float(text), f"{where}: a number cell")
                check(cell.number_format == ("0" if decimals == 0 else "0." + "0" * decimals),
                      f"{where}: format {cell.number_format}")
                check(f"{value:.{decimals}f}" == text, f"{where}: shows as its text")
            else:
                check(cell.data_type == "s" and value == text, f"{where}: a text cell")
    check(numbers > 0, "the sheet has number cells")
    for c, column_cells in enumerate(zip(*[list(row) + [None] * (width - len(row)) for row in sheet]), start=1):
        letter = openpyxl.utils.get_column_letter(c)
        # Up to 80, where a column stops growing.
        needed = min(80, max(display_width(str(cell.value)) for cell in column_cells
                             if cell is not None and cell.value is not None))
        check(ws.column_dimensions[letter].width >= needed, f"column {letter} is {ws.column_dimensions[letter].width} "
                                                            f"wide for {needed}")

    # The exactness rule over the Excel round trip: schedule.xlsx -> results.xlsx
    inline = path("inline.xlsx")
    got = run(BATCH, *UNITS, inline, "-o", path("round.xlsx"))
    check(got.returncode == NOT_ALL_SIZED, f"round trip: {got.stderr}")
    def cells(name):
        return [[(c.value, c.data_type, c.number_format) for c in row]
                for row in openpyxl.load_workbook(path(name)).worksheets[0].iter_rows()]

    got = run(BATCH, *UNITS, path("schedule.csv"), "-o", path("same.xlsx"))
    check(got.returncode == NOT_ALL_SIZED, f"schedule.csv to .xlsx: {got.stderr}")
    check(cells("round.xlsx") == cells("same.xlsx"), "schedule.xlsx gives the same results.xlsx as schedule.csv")


def check_header_languages():
    # The result columns' names in the header row of CSV and of the workbook, as
    # --headers asks; JSON keys stay English whatever it says.
    english = ["tag", "status", "flow", "kv", "kv_standard", "dn", "dp_actual", "dp_unit", "valve_body",
               "actuator", "message", "checks", "authority"]
    chinese = ["编号", "状态", "流量", "计算Kv", "阀Kv", "阀径(mm)", "实际压差", "压差单位", "阀门编号",
               "驱动器编号", "说明", "校核", "阀权度"]
    csv_file = path("schedule.csv")
    with open(csv_file, encoding="utf-8", newline="") as f:
        inputs = next(csv.reader(f))
    for option, want in (((), english), (("--headers", "en"), english), (("--headers", "zh"), chinese),
                         (("--headers=zh",), chinese)):
        got = run(BATCH, csv_file, *option)
        check(got.returncode in (0, NOT_ALL_SIZED) and got.stdout.decode().split("\n")[0].split(",") == want,
              f"{option}: CSV header {got.stdout[:200]!r}")
        target = path("headers.xlsx")
        got = run(BATCH, csv_file, *option, "-o", target)
        header = [c.value for c in next(openpyxl.load_workbook(target).worksheets[0].iter_rows())]
        # The schedule has its tag; the workbook names the sized flow and its unit apart.
        in_sheet = [n for n in want[1:]]
        in_sheet[1] = {"flow": "sized_flow", "流量": "计算流量"}[in_sheet[1]]
        in_sheet[6] = {"dp_unit": "dp_actual_unit", "压差单位": "实际压差单位"}[in_sheet[6]]
        check(got.returncode in (0, NOT_ALL_SIZED) and header == inputs + in_sheet, f"{option}: workbook header {header}")
        got = run(BATCH, csv_file, *option, "--json")
        check(got.returncode in (0, NOT_ALL_SIZED) and got.stdout.startswith(b'{"tag":'),
              f"{option}: JSON keys {got.stdout[:80]!r} (exit {got.returncode}, stderr {got.stderr[-400:]!r})")
    for bad in (("--headers", "cn"), ("--headers", ""), ("--headers",)):
        got = run(BATCH, csv_file, *bad)
        check(got.returncode == 2 and b"--headers" in got.stderr and got.stdout == b"", f"{bad}: {got.stderr}")


# --- CSV encodings ------------------------------------------------------------

def check_encodings():
    utf8 = open(path("schedule.csv"), encoding="utf-8").read()
    # Long enough that the decoder's chunks of 64 KiB end inside characters.
    long_rows = [[f"冷水{'阀' * (n % 7)}𠀀{n}", "冷/热水", "二通阀", "根据流量计算", "4", "5.5", "", "", "m3/h", "psi", "", ""]
                 for n in range(3000)]
    long_text = csv_text([HEADER] + long_rows)
    for name, text in (("schedule", utf8), ("long", long_text)):
        gb = path(f"{name}-gb.csv")
        with open(gb, "wb") as f:
            f.write(text.encode("gb18030"))
        u = path(f"{name}-utf8.csv")
        with open(u, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        expected = run(BATCH, u)
        got = run(BATCH, "--encoding", "gb18030", gb)
        check(got.returncode == expected.returncode and got.stdout == expected.stdout, f"{name}: GB18030 gives the UTF-8 results "
                                                                     f"{got.stderr}")
        plain = run(BATCH, gb)
        # Each row with Chinese text is invalid, and the first one says why.
        check(plain.returncode == NOT_ALL_SIZED and b"this looks like GBK: try --encoding gb18030" in plain.stderr,
              f"{name}: GBK without --encoding: {plain.stderr}")
    got = run(BATCH, "--encoding", "gb18030", path("schedule-utf8.csv"))
    check(got.returncode == NOT_ALL_SIZED and
          b"not GB18030 text; this looks like UTF-8: leave out --encoding gb18030" in got.stderr,
          f"UTF-8 read as GB18030: {got.stderr}")
    latin = run(BATCH, stdin="tag,flow\ncaf\xe9,4\n".encode("latin-1"))
    check(latin.returncode == NOT_ALL_SIZED and b"line 2: invalid UTF-8" in latin.stderr and b"GBK" not in latin.stderr,
          f"Latin-1 is not taken for GBK: {latin.stderr}")

    bom = path("bom.csv")
    got = run(BATCH, path("schedule.csv"), "--bom", "-o", bom)
    data = open(bom, "rb").read()
    check(got.returncode == NOT_ALL_SIZED and data.startswith(b"\xef\xbb\xbftag,status,"), "--bom starts the file with a BOM")
    check(data[3:] == run(BATCH, path("schedule.csv")).stdout, "--bom changes nothing else")
    check(run(BATCH, "--bom", "-o", path("x.xlsx"), path("schedule.csv")).returncode == 2, "--bom is for CSV")
    check(run(BATCH, "--help").stdout.count(b"--encoding") >= 1 and b"--bom" in run(BATCH, "--help").stdout,
          "--help tells --encoding and --bom")


# --- workbooks from outside: what is refused, and how -------------------------

def check_untrusted():
    def zip_with(name, parts, method=zipfile.ZIP_DEFLATED):
        p = path(name)
        with zipfile.ZipFile(p, "w", method) as z:
            for n, data in parts.items():
                z.writestr(n, data)
        return p

    base = {}
    with zipfile.ZipFile(path("inline.xlsx")) as z:
        for n in z.namelist():
            base[n] = z.read(n)
    sheet = base["xl/worksheets/sheet1.xml"].decode()

    bomb = dict(base)
    bomb["xl/worksheets/sheet1.xml"] = sheet.replace("<sheetData>", "<sheetData>" + " " * (64 << 20))
    laughs = dict(base)
    laughs["xl/worksheets/sheet1.xml"] = ('<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol">'
                                          '<!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;">]>' +
                                          sheet.replace("<t>W1</t>", "<t>&lol2;</t>"))
    outside = dict(base)
    outside["xl/_rels/workbook.xml.rels"] = base["xl/_rels/workbook.xml.rels"].decode().replace(
        'Target="/xl/worksheets/sheet1.xml"', 'Target="../../../../etc/passwd"').replace(
        'Target="worksheets/sheet1.xml"', 'Target="../../../../etc/passwd"')
    wide = dict(base)
    wide["xl/worksheets/sheet1.xml"] = sheet.replace('<row r="2">', '<row r="2"><c r="AMM2" t="inlineStr"><is><t>x</t></is></c>')
    # A tag of 1 MiB, which expat holds whole until it ends, and one a byte longer.
    noise = "".join(random.Random(1).choices("abcdefghijklmnopqrstuvwxyz", k=1 << 20))
    tag_at = sheet.index('<row r="2"')
    tag_end = sheet.index(">", tag_at) + 1

    def tag_of(size):
        parts = dict(base)
        filler = size - (tag_end - tag_at) - len(' x=""')
        parts["xl/worksheets/sheet1.xml"] = (sheet[:tag_at] + f'<row x="{noise[:filler]}"' + sheet[tag_at + 4:])
        return parts

    # A sheet that unpacks to exactly 500 times its packed size, and one a byte
    # more: blanks (which pack to about a thousandth) after a comment of
    # letters, as many as make the sizes meet.
    letters = "".join(random.Random(2).choices("abcdefghijklmnopqrstuvwxyz", k=3400))

    def packed(data):
        packer = zlib.compressobj(zlib.Z_DEFAULT_COMPRESSION, zlib.DEFLATED, -15)  # as zipfile packs
        return len(packer.compress(data) + packer.flush())

    def sheet_of(blanks):
        return sheet.replace("<sheetData>", f"<sheetData><!--{letters}-->" + " " * blanks).encode()

    blanks = 2_000_000
    for _ in range(100):
        over = len(sheet_of(blanks)) - 500 * packed(sheet_of(blanks))
        if over == 0:
            break
        blanks += -over if over < 0 else -over - 600
    check(over == 0, "a sheet of exactly 500 times its packed size")
    # A part of up to 1 MiB is not held to the ratio, however well it packs.
    mib_blanks = (1 << 20) - len(sheet.encode())
    for data, refused in ((sheet_of(blanks), False), (sheet_of(blanks + 1), True),
                          (sheet.replace("<sheetData>", "<sheetData>" + " " * mib_blanks).encode(), False),
                          (sheet.replace("<sheetData>", "<sheetData>" + " " * (mib_blanks + 1)).encode(), True)):
        parts = dict(base)
        parts["xl/worksheets/sheet1.xml"] = data
        with zipfile.ZipFile(path("ratio.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
            for n, part in parts.items():
                z.writestr(n, part)
            info = z.getinfo("xl/worksheets/sheet1.xml")
        ratio = info.file_size / info.compress_size
        got = run(BATCH, path("ratio.xlsx"))
        check(got.returncode == (2 if refused else NOT_ALL_SIZED) and (not refused or b"zip bomb" in got.stderr) and
              (ratio > 500 if refused else info.file_size <= 1 << 20 or ratio == 500),
              f"a sheet of {info.file_size} bytes packed to {info.compress_size}: {got.returncode} {got.stderr}")

    got = run(BATCH, zip_with("token-at-bound.xlsx", tag_of(1 << 20)))
    check(got.returncode == NOT_ALL_SIZED, f"a tag of 1 MiB: {got.stderr}")
    token = tag_of((1 << 20) + 1)

    # An end tag is a token too: "</row", blanks, ">".
    def end_tag_of(size):
        parts = dict(base)
        parts["xl/worksheets/sheet1.xml"] = sheet.replace("</row>", "</row" + " " * (size - 6) + ">", 1)
        return parts

    for size, code in ((1 << 20, NOT_ALL_SIZED), ((1 << 20) + 1, 2)):
        got = run(BATCH, zip_with("end-tag.xlsx", end_tag_of(size)))
        check(got.returncode == code and (code != 2 or b"longer than 1 MiB; refused" in got.stderr),
              f"an end tag of {size} bytes: {got.returncode} {got.stderr}")
    # Relationships that would have a part read twice, or two tables of shared texts.
    book_rels = base["xl/_rels/workbook.xml.rels"].decode()
    sst = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"

    def with_tables(*targets):
        parts = dict(base)
        parts["xl/_rels/workbook.xml.rels"] = book_rels.replace("</Relationships>", "".join(
            f'<Relationship Id="rS{i}" Type="{sst}" Target="{t}"/>' for i, t in enumerate(targets)) + "</Relationships>")
        parts["xl/strings.xml"] = '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>x</t></si></sst>'
        return parts

    broken = dict(base)
    broken["xl/worksheets/sheet1.xml"] = sheet[: len(sheet) // 2]
    cases = [
        ("zip bomb", zip_with("bomb.xlsx", bomb), b"zip bomb"),
        ("DTD", zip_with("laughs.xlsx", laughs), b"document type"),
        ("target outside", zip_with("outside.xlsx", outside), b"no part"),
        ("beyond the columns", zip_with("wide.xlsx", wide), b"row 2: a value in column AMM, beyond the 1000 columns"),
        ("cut short", zip_with("broken.xlsx", broken), b"damaged workbook"),
        ("long token", zip_with("token.xlsx", token), b"longer than 1 MiB; refused"),
        ("empty zip", zip_with("empty.xlsx", {}), b"not an .xlsx workbook"),
        ("a part twice", zip_with("twice.xlsx", with_tables("worksheets/sheet1.xml")), b"is named as two parts"),
        ("two tables", zip_with("tables.xlsx", with_tables("strings.xml", "/xl/strings.xml", "worksheets/sheet1.xml")),
         b"more than one table of shared texts"),
    ]
    with open(path("text.xlsx"), "w") as f:
        f.write("tag,flow\nA,4\n")
    cases.append(("CSV named .xlsx", path("text.xlsx"), b"not an .xlsx workbook"))
    for name, workbook, says in cases:
        got = run(BATCH, workbook)
        check(got.returncode == 2 and says in got.stderr and b"kelbrin-batch: " in got.stderr,
              f"{name}: exit {got.returncode}: {got.stderr}")
    # The row bounds, at the bound and one past it: a value in column 1000
    # (ALL) is read, one in ALM refused; 1 MiB of text in a row, inline or
    # shared, is read, a byte more refused.
    def with_rows(*rows, strings=None, nested=False):
        """A sheet of the rows given as (column, inline text) or ("S", shared
        index) cells; nested puts the last row inside the one before."""
        def cells(r, row):
            return "".join(f'<c r="{ref}{r}" t="inlineStr"><is><t>{t}</t></is></c>' if ref != "S" else
                           f'<c r="A{r}" t="s"><v>{t}</v></c>' for ref, t in row)
        xml = [f'<row r="{r}">' + cells(r, row) + "</row>" for r, row in enumerate(rows, start=1)]
        if nested:
            xml[-2:] = [xml[-2][: -len("</row>")] + xml[-1] + "</row>"]
        parts = with_tables("strings.xml") if strings is not None else dict(base)
        parts["xl/worksheets/sheet1.xml"] = ('<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/'
                                             'main"><sheetData>' + "".join(xml) + "</sheetData></worksheet>")
        if strings is not None:
            parts["xl/strings.xml"] = ('<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">' +
                                       "".join(f"<si><t>{t}</t></si>" for t in strings) + "</sst>")
        return parts

    mib = 1 << 20
    bounds = [
        ("a value in column ALL", with_rows([("A", "tag")], [("A", "x"), ("ALL", "y")]), NOT_ALL_SIZED,
         b"row 2: has a value in column ALL, beyond the header's 1 column; the row is invalid"),
        ("a value in column ALM", with_rows([("A", "tag")], [("A", "x"), ("ALM", "y")]), 2,
         b"row 2: a value in column ALM, beyond the 1000 columns read"),
        ("a row of 1 MiB", with_rows([("A", "tag"), ("B", "flow")], [("A", "y" * (mib - 1)), ("B", "4")]), NOT_ALL_SIZED,
         b""),
        ("a row of 1 MiB and a byte", with_rows([("A", "tag"), ("B", "flow")], [("A", "y" * mib), ("B", "4")]), 2,
         b"row 2: longer than 1 MiB of text; refused"),
        ("a shared text of 1 MiB", with_rows([("S", 0)], [("S", 1)], strings=["tag", "y" * mib]), NOT_ALL_SIZED, b""),
        ("a shared text of 1 MiB and a byte", with_rows([("S", 0)], [("S", 1)], strings=["tag", "y" * (mib + 1)]), 2,
         b"xl/strings.xml holds a text longer than 1 MiB; refused"),
        # The row around a row would give the record before again.
        ("a row inside a row", with_rows([("A", "tag")], [("A", "A")], [("A", "B")], [("A", "C")], nested=True), 2,
         b"row 3: a damaged workbook: a row inside a row"),
    ]
    for name, parts, code, says in bounds:
        got = run(BATCH, zip_with("bound.xlsx", parts, zipfile.ZIP_STORED))
        check(got.returncode == code and says in got.stderr and (code == 2 or got.stdout.count(b"\n") == 2),
              f"{name}: exit {got.returncode}: {got.stderr[:200]}")

    # XML may be UTF-16, where a Chinese text takes fewer bytes than in UTF-8.
    utf16 = with_rows([("S", 0)], [("S", 1)], strings=["tag", "冷水" * 1000])
    utf16["xl/strings.xml"] = ("\ufeff" + utf16["xl/strings.xml"]).encode("utf-16-le")
    got = run(BATCH, zip_with("utf16.xlsx", utf16))
    check(got.returncode == NOT_ALL_SIZED and got.stdout.split(b"\n")[1].startswith(("冷水" * 1000 + ",").encode()),
          f"shared texts in UTF-16: {got.returncode} {got.stderr}")

    # A run that stops on a fault, before the header or after it, writes no
    # output file and leaves one that is there as it was.
    for target in ("none.xlsx", "none.csv"):
        got = run(BATCH, path("empty.xlsx"), "-o", path(target))
        check(got.returncode == 2 and not os.path.exists(path(target)), f"-o {target} after a fault at the start")
    got = run(BATCH, path("broken.xlsx"), "-o", path("part.xlsx"))
    check(got.returncode == 2 and not os.path.exists(path("part.xlsx")), "-o .xlsx after a fault in the rows")
    with open(path("kept.xlsx"), "wb") as f:
        f.write(b"the previous results")
    for workbook in ("empty.xlsx", "broken.xlsx"):
        got = run(BATCH, path(workbook), "-o", path("kept.xlsx"))
        with open(path("kept.xlsx"), "rb") as f:
            check(got.returncode == 2 and f.read() == b"the previous results", f"-o over a file after {workbook}")


# --- worksheet XML as other writers shape it ------------------------------------

def check_sheet_xml():
    """Sheet XML that is odd but valid, each workbook's cells read by openpyxl
    and given as CSV: the results the same as from the workbook. XML openpyxl
    cannot read is refused as a damaged workbook."""
    with zipfile.ZipFile(path("inline.xlsx")) as z:
        base = {n: z.read(n) for n in z.namelist()}
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"

    def inline(ref, text, prefix=""):
        return (f'<{prefix}c r="{ref}" t="inlineStr"><{prefix}is><{prefix}t>{text}</{prefix}t></{prefix}is>'
                f'</{prefix}c>')

    def sheet(rows, prefix="", head=""):
        p = prefix + ":" if prefix else ""
        xmlns = f'xmlns:{prefix}="{main}"' if prefix else f'xmlns="{main}"'
        header = (f'<{p}row r="1">' + inline("A1", "tag", p) + inline("B1", "flow", p) + inline("C1", "dp", p) +
                  f"</{p}row>")
        return f"{head}<{p}worksheet {xmlns}><{p}sheetData>{header}{rows}</{p}sheetData></{p}worksheet>"

    many = "".join(f'<row r="{r}">' + inline(f"A{r}", f"T{r}&amp;{r}") + f'<c r="B{r}"><v>{r % 97 + 0.5}</v></c>'
                   f"<c r='C{r}' t='n'><v>5</v></c></row>" for r in range(2, 6000))
    read = [
        ("a prefix on every element", sheet('<x:row r="2">' + inline("A2", "P", "x:") +
                                            '<x:c r="B2"><x:v>4</x:v></x:c><x:c r="C2"><x:v>5</x:v></x:c></x:row>',
                                            prefix="x")),
        ("entities and character references",
         sheet('<row r="2">' + inline("A2", "A&amp;B&lt;&gt;&quot;&apos;&#20919;&#x6C34;&#X41;".replace("&#X41;", "&#65;")) +
               '<c r="B2"><v>&#52;.5</v></c><c r="C2"><v>5</v></c></row>')),
        ("attributes in any order, either quote",
         sheet("<row spans='1:3' r='2'>" + "<c t='inlineStr' r='A2'><is><t>Q</t></is></c>"
               '<c s="0" t="n" r="B2"><v>4</v></c><c t="n" r="C2" s=\'0\'><v>5</v></c></row>')),
        ("blanks and line ends between and in tags",
         sheet('\r\n  <row\n r="2" >\r\n    <c r="A2"\tt="inlineStr"><is><t>L1\r\nL2\rL3</t></is></c>\n'
               '    <c r = "B2" ><v>4</v ></c>\n    <c r="C2"><v>5</v></c>\n  </row >\n')),
        ("empty values and cells that close themselves",
         sheet('<row r="2">' + inline("A2", "E") + '<c r="B2"/><c r="C2"><v/></c></row>'
               '<row r="3">' + inline("A3", "F") + '<c r="B3"><v>4</v></c><c r="C3"><v>5</v></c></row>')),
        ("CDATA", sheet('<row r="2"><c r="A2" t="inlineStr"><is><t><![CDATA[a<b&c]]></t></is></c>'
                        '<c r="B2"><v><![CDATA[4]]></v></c><c r="C2"><v>5</v></c></row>')),
        ("rich runs in an inline string",
         sheet('<row r="2"><c r="A2" t="inlineStr"><is><r><t>冷</t></r><r><rPr><b/></rPr><t xml:space="preserve">'
               ' 水</t></r></is></c><c r="B2"><v>4</v></c><c r="C2"><v>5</v></c></row>')),
        ("comments and instructions among the cells",
         sheet('<!-- c --><row r="2"><?pi x?>' + inline("A2", "C") + '<!-- a > b --><c r="B2"><v>4</v></c>'
               '<c r="C2"><v>5</v></c></row>')),
        ("a declaration after a byte order mark", sheet('<row r="2">' + inline("A2", "D") +
                                                        '<c r="B2"><v>4</v></c><c r="C2"><v>5</v></c></row>',
                                                        head='\ufeff<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n')),
        ("cells and rows without references", sheet("<row>" + '<c t="inlineStr"><is><t>N</t></is></c><c><v>4</v></c>'
                                                    "<c><v>5</v></c></row>")),
        # Its tags fall across the 64 KiB pieces the sheet is unpacked in.
        ("a sheet of many rows, read in pieces", sheet(many)),
        # Expat reads a sheet in UTF-16.
        ("a sheet in UTF-16", sheet('<row r="2">' + inline("A2", "冷水") + '<c r="B2"><v>4</v></c><c r="C2"><v>5</v></c></row>'),
         "utf-16"),
    ]
    for name, xml, *encoding in read:
        parts = dict(base)
        parts["xl/worksheets/sheet1.xml"] = xml.encode(*encoding)
        workbook = path("odd.xlsx")
        with zipfile.ZipFile(workbook, "w", zipfile.ZIP_DEFLATED) as z:
            for n, data in parts.items():
                z.writestr(n, data)
        rows = list(openpyxl.load_workbook(workbook).worksheets[0].iter_rows(values_only=True))
        with open(path("odd.csv"), "w", encoding="utf-8", newline="") as f:
            f.write(csv_text([[shortest(v) for v in row] for row in rows]))
        expected = run(BATCH, *UNITS, path("odd.csv"))
        got = run(BATCH, *UNITS, workbook)
        check(got.returncode == expected.returncode and got.returncode in (0, NOT_ALL_SIZED) and
              results_of(got) == results_of(expected),
              f"{name}: {got.returncode} {got.stderr[-300:]}\n{results_of(got)[:300]}\n---\n{results_of(expected)[:300]}")

    row = '<row r="2">' + inline("A2", "B") + '<c r="B2"><v>4</v></c><c r="C2"><v>5</v></c></row>'
    refused = [
        ("a sheet cut short in a tag", sheet(row)[: sheet(row).index('<c r="C2"') + 5]),
        ("a sheet cut short between tags", sheet(row)[: sheet(row).index("</row>", 200)]),
        ("mismatched tags", sheet(row.replace("</row>", "</rows>"))),
        ("an entity never declared", sheet(row.replace(">B<", ">&nbsp;<"))),
        ("a character reference to no character", sheet(row.replace(">B<", ">&#1;<"))),
        ("a prefix never declared", sheet(row.replace('<c r="B2">', '<y:c r="B2">').replace("</v></c><c r=\"C2\"", "</v></y:c><c r=\"C2\""))),
        ("an attribute twice", sheet(row.replace('<c r="B2">', '<c r="B2" r="B2">'))),
        ("a control character", sheet(row.replace(">B<", ">\x01<"))),
    ]
    for name, xml in refused:
        parts = dict(base)
        parts["xl/worksheets/sheet1.xml"] = xml.encode()
        workbook = path("odd.xlsx")
        with zipfile.ZipFile(workbook, "w", zipfile.ZIP_DEFLATED) as z:
            for n, data in parts.items():
                z.writestr(n, data)
        try:
            list(openpyxl.load_workbook(workbook).worksheets[0].iter_rows(values_only=True))
            openpyxl_reads = True
        except Exception:
            openpyxl_reads = False
        got = run(BATCH, *UNITS, workbook)
        check(not openpyxl_reads and got.returncode == 2 and b"damaged workbook" in got.stderr and b"XML line" in got.stderr,
              f"{name}: openpyxl reads it: {openpyxl_reads}; {got.returncode} {got.stderr}")


# --- texts that OOXML would change unless written escaped ----------------------

def check_exact_texts():
    # openpyxl (3.0) gives an inline string's text as stored, so its own
    # OOXML unescaping is applied to what it reads: what Excel shows.
    from openpyxl.utils.escape import unescape

    tags = ["_x0041_", "_x005F_", "a_x0041_x0042_b", "_X0041_", "_x12_", "A\x01B", "A\rB", "A\r\nB", "A\tB",
            "A\uffffB", "A\ufffeB", " A ", "冷水_x51b7_", "_x0041\x01", "_x0041\uffff", "_x0041\r"]
    schedule = path("texts.csv")
    with open(schedule, "w", encoding="utf-8", newline="") as f:
        csv.writer(f, lineterminator="\n", quoting=csv.QUOTE_ALL).writerows([["tag", "flow"]] + [[t, 4] for t in tags])
    out = path("texts.xlsx")
    got = run(BATCH, schedule, "-o", out)
    # The rows name no dp: they are invalid, and their tags written all the same.
    check(got.returncode == NOT_ALL_SIZED, f"texts to .xlsx: {got.stderr}")
    read = [unescape(row[0].value) for row in openpyxl.load_workbook(out).worksheets[0].iter_rows(min_row=2)]
    check(read == tags, f"texts read back as written: {read!r}")
    # The same texts in JSON lines: each line JSON, each text as it was.
    for args in (["--json"], ["-o", path("texts.json")]):
        got = run(BATCH, *args, schedule)
        lines = (got.stdout if args == ["--json"] else open(path("texts.json"), "rb").read()).split(b"\n")
        try:
            read = [json.loads(line)["tag"] for line in lines if line]
        except ValueError as e:
            read = e
        check(got.returncode == NOT_ALL_SIZED and read == tags, f"{args}: texts read back as written: {read!r}")

    # A NUL cannot be in a cell: the run says so, and no cell is cut short.
    # (Not nul.csv: NUL is a device's name on Windows, whatever follows it.)
    with open(path("with-nul.csv"), "w", encoding="utf-8", newline="") as f:
        f.write("tag,flow\nA\0B,4\n")
    got = run(BATCH, path("with-nul.csv"), "-o", path("with-nul.xlsx"))
    check(got.returncode == 1 and b"row 2 holds a text with a NUL character" in got.stderr, f"NUL: {got.stderr}")
    if os.path.exists(path("with-nul.xlsx")):
        kept = [row[0].value for row in openpyxl.load_workbook(path("with-nul.xlsx")).worksheets[0].iter_rows(min_row=2)]
        check("A" not in kept, f"a NUL cuts no cell: {kept!r}")

    # Excel's 32,767 characters a cell, at the bound and one past it, as the
    # text is stored: a reader holds an escaped "_xHHHH_" to the limit
    # with its escape. A refused run leaves the workbook there as it was.
    stored_at = "_x0041_" * 2520 + "x" * 7  # 2520 * 13 + 7 characters stored
    for text, says in [("x" * 32767, None), ("x" * 32768, b"row 3 holds a text longer than the 32,767 characters"),
                       (stored_at, None), (stored_at + "x", b"row 3 holds a text that, stored escaped"),
                       # U+FFFF, 3 bytes stored as 7 characters: the most an escape adds.
                       ("\uffff" * 4681, None), ("\uffff" * 4682, b"row 3 holds a text that, stored escaped")]:
        with open(path("long.csv"), "w", encoding="utf-8", newline="") as f:
            csv.writer(f, lineterminator="\n").writerows([["tag", "flow"], ["A", 4], [text, 4]])
        before = open(path("long.xlsx"), "rb").read() if os.path.exists(path("long.xlsx")) else None
        got = run(BATCH, path("long.csv"), "-o", path("long.xlsx"))
        if says is None:
            rows = list(openpyxl.load_workbook(path("long.xlsx")).worksheets[0].iter_rows(values_only=True))
            written = [unescape(r[0]) for r in rows[1:]]
            check(got.returncode == NOT_ALL_SIZED and written == ["A", text], f"{len(text)} characters: {got.stderr}")
        else:
            check(got.returncode == 1 and says in got.stderr and open(path("long.xlsx"), "rb").read() == before,
                  f"{len(text)} characters: {got.returncode} {got.stderr}")

    # A catalogue model that is not UTF-8 (SQLite keeps any bytes as text)
    # would make a workbook no reader opens: the run says so instead.
    with open(path("models.csv"), "w", encoding="utf-8") as f:
        f.write("类型,kv,阀门编号,驱动器编号\n" + "".join(f"二通阀,{kv},VB,ACT\n" for kv in
                                                    (1, 1.6, 2.5, 4, 6.3, 10, 16, 25, 40, 63, 100)))
    got = run(CATALOGUE, "build", path("models.csv"), path("models.db"))
    check(got.returncode == 0, f"catalogue for the models: {got.stderr}")
    db = sqlite3.connect(path("models.db"))
    db.execute("UPDATE valve SET 阀门编号 = CAST(X'56EDA08042FF' AS TEXT)")  # a surrogate, a stray byte
    db.commit()
    db.close()
    with open(path("one.csv"), "w") as f:
        f.write("tag,flow,flow_unit,dp,dp_unit\nA,4,m3/h,5,psi\n")
    got = run(BATCH, "--catalogue", path("models.db"), path("one.csv"), "-o", path("models.xlsx"))
    check(got.returncode == 1 and b"row 2 holds a text that is not UTF-8 (a catalogue model?)" in got.stderr,
          f"a model not in UTF-8: {got.returncode} {got.stderr}")
    check(not os.path.exists(path("models.xlsx")), "a model not in UTF-8 leaves no workbook")
    # JSON cannot hold it either: the lines before it are written, each JSON,
    # and the run stops there as for the workbook; -o FILE does not appear.
    with open(path("two.csv"), "w") as f:
        f.write("tag,flow,dp,flow_unit,dp_unit\nR,x,5,m3/h,psi\nA,4,5,m3/h,psi\nB,4,5,m3/h,psi\n")
    says = (b"cannot write standard output: line 2: a text that is not UTF-8 (a catalogue model?) cannot be "
            b"written as JSON; write CSV instead")
    got = run(BATCH, "--json", "--catalogue", path("models.db"), path("two.csv"))
    lines = got.stdout.split(b"\n")
    check(got.returncode == 1 and says in got.stderr, f"JSON, a model not in UTF-8: {got.returncode} {got.stderr}")
    check(len(lines) == 2 and lines[1] == b"" and json.loads(lines[0])["tag"] == "R", f"JSON lines before: {lines}")
    got = run(BATCH, "--catalogue", path("models.db"), path("two.csv"), "-o", path("models.json"))
    check(got.returncode == 1 and b"line 2: a text that is not UTF-8" in got.stderr and
          not os.path.exists(path("models.json")), f"-o .json, a model not in UTF-8: {got.returncode} {got.stderr}")
    # CSV holds any bytes: the model comes out as the catalogue has it.
    got = run(BATCH, "--catalogue", path("models.db"), path("two.csv"))
    check(got.returncode == NOT_ALL_SIZED and got.stdout.count(b",V\xed\xa0\x80B\xff,") == 2,
          f"CSV, the model: {got.stdout}")


# --- kelbrin-catalogue build from .xlsx and GB18030 ---------------------------

def check_catalogue():
    rows = [["二通阀", 6.3, "VB-6.3", "AC-1"], ["三通混合阀", 10, "阀体-10", None], ["三通分流阀", 0.63, "", "AC-3"]]
    header = ["类型", "kv", "阀门编号", "驱动器编号"]
    text = csv_text([header] + [[shortest(v) for v in r] for r in rows])
    utf8 = path("cat.csv")
    with open(utf8, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    gb = path("cat-gb.csv")
    with open(gb, "wb") as f:
        f.write(text.encode("gb18030"))
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append([])
    ws.cell(row=2, column=1, value=header[0])
    for c, v in enumerate(header[1:], start=2):
        ws.cell(row=2, column=c, value=v)
    for r in rows:
        ws.append(r)
    wb.save(path("cat.xlsx"))

    shows = []
    for args in ([utf8], ["--encoding", "gb18030", gb], [path("cat.xlsx")]):
        target = path("cat.mdb")
        got = run(CATALOGUE, "build", "--force", *args, target)
        check(got.returncode == 0, f"catalogue build {args}: {got.stderr}")
        shows.append(run(CATALOGUE, "show", target).stdout)
    check(shows[0] == shows[1], "GB18030 CSV builds the same catalogue")
    # An empty model cell in a sheet is an empty model, as "" in a CSV.
    check(shows[2] == shows[0].replace(b',"",AC-3', b',"",AC-3'), f"the workbook builds the same catalogue:\n"
                                                                  f"{shows[2].decode()}\n{shows[0].decode()}")

    got = run(CATALOGUE, "build", "--force", gb, path("x.mdb"))
    check(got.returncode == 2 and b"try --encoding gb18030" in got.stderr, f"catalogue GBK hint: {got.stderr}")
    ws.append(["二通阀", "#N/A", "VB", "AC"])
    ws.append(["二通阀", "abc", "VB", "AC"])
    wb.save(path("bad.xlsx"))
    got = run(CATALOGUE, "build", path("bad.xlsx"), path("y.mdb"))
    check(got.returncode == 2 and b"bad.xlsx:6: column B (kv): the cell holds the error #N/A" in got.stderr
          and not os.path.exists(path("y.mdb")), f"catalogue error cell: {got.stderr}")
    ws.delete_rows(6)
    wb.save(path("bad.xlsx"))
    got = run(CATALOGUE, "build", path("bad.xlsx"), path("y.mdb"))
    check(got.returncode == 2 and b'bad.xlsx:6: kv "abc" is not a number' in got.stderr, f"catalogue row: {got.stderr}")


# --- the schedule's own columns in every output form ---------------------------

def check_own_columns():
    """The design institute's schedule (a title above the header, Chinese
    names, a column 备注) from a workbook made here, to each output form:
    备注 comes back beside the results of its row, as openpyxl reads it."""
    fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)), "design_institute.csv")
    workbook = path("institute.xlsx")
    subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "csv_to_workbook.py"),
                    fixture, workbook], check=True)
    for source in (fixture, workbook):
        outputs = {form: path(f"institute-out.{form}") for form in ("csv", "json", "xlsx")}
        for form, target in outputs.items():
            got = run(BATCH, source, "-o", target)
            check(got.returncode == NOT_ALL_SIZED and b"7 rows: 5 ok, 1 rejected, 1 invalid" in got.stderr,
                  f"{source} -o .{form}: {got.returncode} {got.stderr}")
        with open(outputs["csv"], encoding="utf-8", newline="") as f:
            rows = list(csv.reader(f))
        check(rows[0][-1] == "备注" and rows[1][:2] == ["AHU-1", "完成"] and rows[1][-1] == "一层空调箱",
              f"{source}: CSV {rows[:2]}")
        with open(outputs["json"], encoding="utf-8") as f:
            first = json.loads(f.readline())
        check(first["status"] == "ok" and first["schedule"] == {"备注": "一层空调箱"}, f"{source}: JSON {first}")
        sheet = [[c.value for c in row] for row in openpyxl.load_workbook(outputs["xlsx"]).worksheets[0].iter_rows()]
        # A schedule written in Chinese gets its results' names in Chinese too;
        # the sheet has the schedule's rows, its title and note above the header.
        check(sheet[0][0] == "某项目空调水系统调节阀选型表" and sheet[2] == [None] * len(sheet[2]),
              f"{source}: .xlsx title {sheet[:3]}")
        check(sheet[3][11] == "备注" and sheet[3][12] == "状态" and [rows[0][0].lstrip("\ufeff"), rows[0][1]] == ["编号", "状态"],
              f"{source}: .xlsx header {sheet[3]}")
        english = run(BATCH, source, "--headers", "en")
        check(english.stdout.decode().startswith("tag,status,"), f"{source}: --headers en {english.stdout[:80]!r}")
        check(sheet[4][11] == "一层空调箱" and sheet[4][12] == "完成", f"{source}: .xlsx row {sheet[4]}")
        # The header named where it is gives the same; named a row above, the note is taken for it.
        found, named = run(BATCH, source), run(BATCH, "--header-row", "4", source)
        check(named.returncode == NOT_ALL_SIZED and named.stdout == found.stdout, f"{source}: --header-row 4 {named.stderr}")
        above = run(BATCH, "--header-row", "2", source)
        check(above.returncode == NOT_ALL_SIZED and b"the header is " + (b"row" if source == workbook else b"line") +
              b" 2; 1 " in above.stderr and re.search(rb"8 rows: [^\n]*\bok\b", above.stderr) is None and
              b"8 rows: " in above.stderr,
              f"{source}: --header-row 2 {above.stderr}")


# --- a results sheet to hand on ------------------------------------------------

def check_results_sheet():
    """A schedule drawn as a design institute draws it (a title, sections, a
    blank row, a 合计 row of SUM formulas), under a Chinese locale: the results
    sheet is named 选型结果, has the schedule's rows in their places with the
    header frozen and printed on every page of a landscape A4 as wide as the
    page, Chinese statuses and checks; and read back as a schedule, it gives
    the same figures."""
    here = os.path.dirname(os.path.abspath(__file__))
    drawn, results, again = path("drawn.xlsx"), path("drawn-results.xlsx"), path("drawn-again.xlsx")
    subprocess.run([sys.executable, os.path.join(here, "institute_workbook.py"), drawn], check=True)
    chinese = dict(os.environ, LANG="zh_CN.UTF-8", LC_ALL="", LANGUAGE="")
    got = subprocess.run([BATCH, drawn, "-o", results], capture_output=True, env=chinese)
    check(got.returncode == NOT_ALL_SIZED and "跳过 4 行" in got.stderr.decode(), f"drawn: {got.stderr.decode()}")
    wb = openpyxl.load_workbook(results)
    ws = wb.worksheets[0]
    check(wb.sheetnames == ["选型结果"], f"sheet names {wb.sheetnames}")
    check(ws.freeze_panes == "A3", f"frozen at {ws.freeze_panes}")
    check(ws.print_title_rows == "$2:$2", f"printed on every page: {ws.print_title_rows}")
    check(ws.page_setup.orientation == "landscape" and str(ws.page_setup.paperSize) == "9",
          f"page {ws.page_setup.orientation} {ws.page_setup.paperSize}")
    check(ws.sheet_properties.pageSetUpPr.fitToPage and ws.page_setup.fitToWidth in (None, 1) and
          ws.page_setup.fitToHeight == 0, f"fit {ws.page_setup.fitToWidth} x {ws.page_setup.fitToHeight}")
    sheet = [[c.value for c in row] for row in ws.iter_rows()]
    header = sheet[1]
    check(len(header) == len(set(header)), f"a column twice: {header}")
    status, checks = header.index("状态"), header.index("校核")
    statuses = [row[status] if len(row) > status else None for row in sheet[2:]]
    check(statuses == [None, "完成", "完成", "无效", None, None, "完成", "完成", None], f"statuses {statuses}")
    check([row[0] for row in sheet] == ["某项目空调水系统电动调节阀选型表", "设备编号", "一、空调冷热水系统", "AHU-1",
                                        "AHU-2", "FCU-1", None, "二、采暖及蒸汽系统", "HX-1", "ST-1", "合计"],
          f"rows in their places: {[row[0] for row in sheet]}")
    # A velocity over the limit, said in Chinese.
    fast = subprocess.run([BATCH, drawn, "--max-velocity", "1"], capture_output=True, env=chinese).stdout.decode()
    check("流速 2.76 m/s > 1 m/s（DN40）" in fast, f"Chinese checks: {fast}")
    columns = [header.index(name) for name in ("计算流量", "计算Kv", "阀Kv", "阀径(mm)", "实际压差", "阀门编号")]
    got = subprocess.run([BATCH, results, "-o", again], capture_output=True, env=chinese)
    check(got.returncode == NOT_ALL_SIZED, f"read back: {got.stderr.decode()}")
    back = [[c.value for c in row] for row in openpyxl.load_workbook(again).worksheets[0].iter_rows()]
    names = back[1]
    check(len(names) == len(set(names)) and "状态（原表）" in names, f"read back header {names}")
    again_columns = [len(names) - len(header) + c for c in columns]
    for first, second in zip(sheet[2:], back[2:]):
        first, second = first + [None] * len(names), second + [None] * len(names)
        check([first[c] for c in columns] == [second[c] for c in again_columns], f"read back {first[0]}: {second}")


def check_rows_above_the_header():
    """The workbook repeats up to 64 rows and 1 MiB of text above the header,
    and none of a schedule with more."""
    # A cell holds 32,767 characters: 1 MiB is two rows of 32 cells of 16 KiB.
    cell = 16 * 1024
    for rows, cells, extra, kept in ((64, 1, 0, True), (65, 1, 0, False), (2, 32, 0, True), (2, 32, 1, False)):
        source, target = path("above.csv"), path("above.xlsx")
        text = ",".join(["t" * cell] * cells) if cells > 1 else "t"
        with open(source, "w", encoding="utf-8", newline="") as f:
            f.write("".join(text + "t" * (extra if r == rows - 1 else 0) + "\n" for r in range(rows)) +
                    "tag,flow,dp\nV,4,5.5\n")
        got = run(BATCH, *UNITS, source, "-o", target)
        sheet = [[c.value for c in row] for row in openpyxl.load_workbook(target).worksheets[0].iter_rows()]
        header = rows if kept else 0
        check(got.returncode == 0 and len(sheet) == header + 2 and sheet[header][:3] == ["tag", "flow", "dp"] and
              all(row[0] == text.split(",")[0] for row in sheet[:header]),
              f"{rows} rows of {cells} cells above the header: {got.stderr} {[row[:1] for row in sheet[:3]]}")


def check_catalogue_dn():
    """A catalogue with a DN column of its own (changed here with Python's
    sqlite3): the results show it beside the table's DN, the velocity is
    judged at it, and a difference is a check."""
    import math
    kvs = (1, 1.6, 2.5, 4, 6.3, 10, 16, 25, 40, 63, 100)
    schedule = path("dn.csv")
    with open(schedule, "w", encoding="utf-8") as f:
        f.write("tag,flow,flow_unit,dp,dp_unit\nA,12.5,m3/h,40,kPa\n")
    for column in ("DN", "口径", "公称通径 (mm)"):
        source, db = path("dn-models.csv"), path("dn-models.db")
        if os.path.exists(db):
            os.remove(db)
        with open(source, "w", encoding="utf-8") as f:
            f.write(f"类型,kv,阀门编号,驱动器编号,{column}\n" + "".join(f"二通阀,{kv},VB{kv},ACT,{kv}\n" for kv in kvs))
        got = run(CATALOGUE, "build", source, db)
        check(got.returncode == 0, f"catalogue with {column}: {got.stderr}")
        con = sqlite3.connect(db)
        con.execute(f'UPDATE valve SET "{column}" = \'DN50\' WHERE kv = 25')
        con.commit()
        con.close()
        got = run(BATCH, "--catalogue", db, "--max-velocity", "1", schedule)
        rows = list(csv.reader(io.StringIO(got.stdout.decode())))
        header, row = rows[0], dict(zip(rows[0], rows[1]))
        velocity = 12.5 / 3600 / (math.pi / 4 * 0.05 ** 2)
        check(header[header.index("dn") + 1] == "catalogue_dn" and row["kv_standard"] == "25" and row["dn"] == "40" and
              row["catalogue_dn"] == "DN50", f"{column}: {rows}")
        check(row["checks"] == f"dn: the catalogue's DN50 is not the table's DN40;velocity: {velocity:.2f} m/s > 1 m/s at DN50",
              f"{column}: checks {row['checks']}")
        chinese = run(BATCH, "--catalogue", db, "--headers", "zh", schedule).stdout.decode().split("\n")
        check(chinese[0].split(",")[6] == "样本阀径" and "阀径：样本 DN50 与计算的 DN40 不同" in chinese[1],
              f"{column}: in Chinese {chinese[:2]}")


def check_iec_columns():
    """A schedule with the IEC check's columns: the .xlsx has the check's
    three columns after the results, under their Chinese names for a Chinese
    schedule, as openpyxl reads them."""
    schedule = path("iec.csv")
    with open(schedule, "w", encoding="utf-8") as f:
        f.write("位号,流量,流量单位,压差,压差单位,阀前压力,阀前压力单位,水温,压力恢复系数\n"
                "H-1,10,m3/h,50,kPa,150,kPa(a),95,0.6\n")
    target = path("iec-out.xlsx")
    got = run(BATCH, schedule, "-o", target)
    check(got.returncode == 0, f"iec: {got.returncode} {got.stderr}")
    sheet = [[c.value for c in row] for row in openpyxl.load_workbook(target).worksheets[0].iter_rows()]
    at = sheet[0].index("IEC计算Kv") if "IEC计算Kv" in sheet[0] else 0
    check(sheet[0][at:at + 3] == ["IEC计算Kv", "IEC流态", "IEC阀Kv"], f"iec: .xlsx header {sheet[0]}")
    check(sheet[1][at:at + 3] == [19.51, "阻塞流", 25], f"iec: .xlsx row {sheet[1]}")



def check_wide_sheet():
    """A schedule of 950 columns of its own: the sheet's column widths, written
    in front of its rows once they are all known, then pass a deflate block's
    64 KiB; the archive tests whole and every cell reads back."""
    schedule, target = path("wide.csv"), path("wide.xlsx")
    own = [f"c{i}" for i in range(950)]
    rows = [[f"T{r}", 4, 30] + [f"v{r}_{i}" for i in range(949)] + ["w" * 20] for r in range(3)]
    with open(schedule, "w", encoding="utf-8", newline="") as f:
        csv.writer(f, lineterminator="\n").writerows([["tag", "flow", "dp"] + own] + rows)
    got = run(BATCH, schedule, "-o", target)
    check(got.returncode == NOT_ALL_SIZED, f"wide: {got.returncode} {got.stderr[-200:]}")
    with zipfile.ZipFile(target) as z:
        check(z.testzip() is None, "wide: the archive tests whole")
    ws = openpyxl.load_workbook(target).worksheets[0]
    sheet = [list(row) for row in ws.iter_rows(values_only=True)]
    check(sheet[0][:953] == ["tag", "flow", "dp"] + own and [row[:953] for row in sheet[1:]] == rows,
          f"wide: cells read back {sheet[1][:5]}")
    # 20 characters and 2 of padding, as Excel stores 22.
    check(ws.column_dimensions["AJQ"].width == 22.7109375, f"wide: the last own column {ws.column_dimensions['AJQ'].width}")


for part in (check_catalogue_dn, check_rows_above_the_header, check_results_sheet, check_xlsx_in, check_sheet_xml, check_cells, check_xlsx_out, check_header_languages, check_exact_texts, check_encodings,
             check_untrusted, check_catalogue, check_own_columns, check_iec_columns, check_wide_sheet):
    part()
if failures:
    print(f"{len(failures)} checks failed; files kept in {WORK}", file=sys.stderr)
    sys.exit(1)
subprocess.run(["rm", "-rf", WORK])
print("all spreadsheet checks passed")
