#!/usr/bin/env python3
"""Builds every Access fixture with make_mdb.py and reads each back with two readers written apart from
it (mdbtools' command-line tools and the npm package mdb-reader), comparing with its CSV.

    check_fixtures.py                 build all fixtures in a temporary folder and check them
    check_fixtures.py --build DIR     only build them, as DIR/NAME.mdb (NAME.accdb for ACE)
    check_fixtures.py --list          print NAME FILE CSV FLAGS... for each fixture

mdb-reader is taken from tests/access/node_modules (`npm ci` in tests/access installs it).
"""

import argparse
import concurrent.futures
import csv
import decimal
import io
import json
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_mdb import read_csv  # noqa: E402  (the same CSV meaning as the writer; checked below)
from long_texts import CSVS as GENERATED  # noqa: E402  (CSVs too large to keep: written where they are used)

JET3 = ["--jet3", "--codepage", "936"]
ACE = ["--ace"]
KV_TYPES = ["double", "single", "text", "currency"]

# name, CSV in fixtures/, flags of make_mdb.py. The C++ tests build the same set with --build.
FIXTURES = (
    [("%s_%s" % (fmt, kv), "catalogue.csv", flags + ([] if kv == "double" else ["--kv-type", kv]))
     for fmt, flags in (("jet4", []), ("jet3", JET3), ("ace", ACE)) for kv in KV_TYPES]
    + [
        ("jet4_decimal", "catalogue.csv", ["--kv-type", "decimal"]),
        ("jet4_long", "whole_kv.csv", ["--kv-type", "long"]),
        ("jet4_integer", "whole_kv.csv", ["--kv-type", "integer"]),
        ("jet4_odd", "odd.csv", []),
        ("jet4_odd_uncompressed", "odd.csv", ["--no-compress"]),
        ("jet4_odd_memo", "odd.csv", ["--memo", "类型", "--memo", "阀门编号", "--memo", "驱动器编号"]),
        ("jet3_odd", "odd.csv", JET3),
        ("jet3_odd_memo", "odd.csv", JET3 + ["--memo", "阀门编号", "--memo", "驱动器编号"]),
        ("ace_odd", "odd.csv", ACE),
        ("jet4_missing_column", "missing_column.csv", []),
        ("jet3_missing_column", "missing_column.csv", JET3),
        ("ace_missing_column", "missing_column.csv", ACE),
        ("jet4_no_kv", "catalogue.csv", ["--drop-column", "kv"]),
        ("jet4_reordered", "reordered.csv", []),
        ("jet4_empty", "empty.csv", []),
        ("jet4_no_valve_table", "catalogue.csv", ["--table", "阀门"]),
        ("jet4_table_Valve", "catalogue.csv", ["--table", "Valve"]),
        ("jet4_many_rows", "many_rows.csv", []),
        ("jet3_many_rows", "many_rows.csv", JET3),
        ("ace_many_rows", "many_rows.csv", ACE),
        ("jet4_many_rows_map1", "many_rows.csv", ["--usage-map", "1"]),
        ("jet3_many_rows_map1", "many_rows.csv", JET3 + ["--usage-map", "1"]),
        ("jet4_long_texts", "long_texts.csv", []),
        ("jet3_long_texts", "long_texts.csv", JET3),
        ("ace_long_texts", "long_texts.csv", ACE),
    ]
)

# Inputs the writer must refuse, writing nothing.
REFUSED = [
    ("kv that is no number", "类型,kv,阀门编号,驱动器编号\n二通阀,abc,a,b\n", []),
    ("Chinese in a Jet 3 file of code page 1252", "类型,kv,阀门编号,驱动器编号\n二通阀,1,a,b\n", ["--jet3"]),
    ("a record with too few fields", "类型,kv,阀门编号,驱动器编号\n二通阀,1,a\n", []),
    ("a fraction in a Long column", "类型,kv,阀门编号,驱动器编号\n二通阀,6.3,a,b\n", ["--kv-type", "long"]),
]

VERSION_NAMES = {"jet3": "JET3", "jet4": "JET4", "ace": "ACE12"}
READER_TYPES = {"double": "double", "single": "float", "text": "text", "currency": "currency",
                "decimal": "numeric", "long": "long", "integer": "integer", "memo": "memo"}
SCHEMA_TYPES = {"double": "Double", "single": "Single", "text": "Text (255)", "currency": "Currency",
                "decimal": "Numeric (18, 4)", "long": "Long Integer", "integer": "Integer",
                "memo": "Memo/Hyperlink (255)"}


def option(flags, name, default):
    return flags[flags.index(name) + 1] if name in flags else default


def file_name(name, flags):
    return name + (".accdb" if "--ace" in flags else ".mdb")


def csv_path(csv_name, folder):
    """The fixture's CSV: in fixtures/, or one of long_texts.py's written into folder."""
    if csv_name not in GENERATED:
        return os.path.join(HERE, "fixtures", csv_name)
    path = os.path.join(folder, csv_name)
    if not os.path.exists(path):
        with open(path + ".part", "w", encoding="utf-8", newline="") as f:
            f.write(GENERATED[csv_name])
        os.replace(path + ".part", path)
    return path


def build(name, csv_name, flags, folder):
    out = os.path.join(folder, file_name(name, flags))
    subprocess.run([sys.executable, os.path.join(HERE, "make_mdb.py")] + flags + [csv_path(csv_name, folder), out],
                   check=True)
    return out


class Expected:
    """What a fixture holds, from its CSV and flags alone."""

    def __init__(self, csv_name, flags):
        if csv_name in GENERATED:
            records = read_csv(GENERATED[csv_name])
        else:
            with open(os.path.join(HERE, "fixtures", csv_name), encoding="utf-8", newline="") as f:
                records = read_csv(f.read())
        dropped = [flags[i + 1] for i, f in enumerate(flags) if f == "--drop-column"]
        memo = [flags[i + 1] for i, f in enumerate(flags) if f == "--memo"]
        keep = [i for i, n in enumerate(records[0]) if n not in dropped]
        self.names = [records[0][i] for i in keep]
        self.rows = [[r[i] for i in keep] for r in records[1:]]
        kv = option(flags, "--kv-type", "double")
        # The writer makes a text column a Memo when asked to, or when a value is too long for a Text.
        longest = [max((len(r[i]) for r in self.rows if r[i] is not None), default=0) for i in range(len(keep))]
        self.kinds = [kv if n == "kv" else "memo" if n in memo or size > 255 else "text"
                      for n, size in zip(self.names, longest)]
        self.table = option(flags, "--table", "valve")
        self.version = "jet3" if "--jet3" in flags else "ace" if "--ace" in flags else "jet4"


def stored(kind, text):
    """The exact value a column of this kind keeps for the CSV text, as a Decimal (or the text)."""
    if text is None or kind in ("text", "memo"):
        return text
    if kind == "double":
        return decimal.Decimal(float(text))
    if kind == "single":
        return decimal.Decimal(struct.unpack("<f", struct.pack("<f", float(text)))[0])
    return decimal.Decimal(text).quantize(decimal.Decimal(1) if kind in ("long", "integer") else
                                          decimal.Decimal("0.0001"), rounding=decimal.ROUND_HALF_EVEN)


def run(args, env=None):
    done = subprocess.run(args, capture_output=True, env=env)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def check_mdb_reader(path, exp, node):
    problems = []
    code, out, err = run([node, os.path.join(HERE, "read_mdb.mjs"), path, exp.table])
    if code:
        return ["mdb-reader failed: " + err.strip()]
    got = json.loads(out)
    if got["format"] != {"jet3": "jet3", "jet4": "jet4", "ace": "ace12"}[exp.version]:
        problems.append("mdb-reader format %s" % got["format"])
    if got["tables"] != [exp.table]:
        problems.append("mdb-reader tables %s" % got["tables"])
    if got["columns"] is None:
        return problems + ["mdb-reader finds no table %s" % exp.table]
    columns = [(c["name"], c["type"]) for c in got["columns"]]
    want = [(n, READER_TYPES[k]) for n, k in zip(exp.names, exp.kinds)]
    if columns != want:
        return problems + ["mdb-reader columns %s, expected %s" % (columns, want)]
    if len(got["rows"]) != len(exp.rows):
        return problems + ["mdb-reader read %d rows, expected %d" % (len(got["rows"]), len(exp.rows))]
    for number, (row, want_row) in enumerate(zip(got["rows"], exp.rows), start=1):
        for name, kind, value, text in zip(exp.names, exp.kinds, row, want_row):
            want_value = stored(kind, text)
            have = value if value is None or kind in ("text", "memo") else decimal.Decimal(value)
            if have != want_value:
                problems.append("mdb-reader row %d %s: %r, expected %r" % (number, name, value, text))
    return problems


def check_mdbtools(path, exp):
    env = dict(os.environ, MDB_JET3_CHARSET="CP936")
    problems = []
    code, out, err = run(["mdb-ver", path], env)
    if code or out.strip() != VERSION_NAMES[exp.version]:
        problems.append("mdb-ver says %r %s" % (out.strip(), err.strip()))
    code, out, err = run(["mdb-tables", "-1", path], env)
    if code or out.split() != [exp.table]:
        problems.append("mdb-tables lists %r %s" % (out.split(), err.strip()))
    code, out, err = run(["mdb-schema", "-T", exp.table, path], env)
    schema = [line.strip().rstrip(",").split(None, 1) for line in out.splitlines() if line.strip().startswith("[")]
    want = [["[%s]" % n, SCHEMA_TYPES[k]] for n, k in zip(exp.names, exp.kinds)]
    if code or schema != want:
        problems.append("mdb-schema shows %s, expected %s %s" % (schema, want, err.strip()))
    code, out, err = run(["mdb-export", path, exp.table], env)
    if code:
        return problems + ["mdb-export failed: " + err.strip()]
    records = list(csv.reader(io.StringIO(out)))
    if records[0] != exp.names:
        return problems + ["mdb-export header %s" % records[0]]
    if len(records) - 1 != len(exp.rows):
        return problems + ["mdb-export wrote %d rows, expected %d" % (len(records) - 1, len(exp.rows))]
    for number, (row, want_row) in enumerate(zip(records[1:], exp.rows), start=1):
        for name, kind, value, text in zip(exp.names, exp.kinds, row, want_row):
            if not exported_matches(kind, value, text):
                problems.append("mdb-export row %d %s: %r, expected %r" % (number, name, value, text))
    return problems


def exported_matches(kind, value, text):
    # mdb-export prints an empty text like a Null, a Double to 16 digits and a Single to 8.
    if text is None or text == "":
        return value == ""
    if kind in ("text", "memo"):
        return value == text
    if value == "":
        return False
    if kind == "double":
        want = float(text)
        return abs(float(value) - want) <= 1e-15 * abs(want)
    if kind == "single":
        return struct.pack("<f", float(value)) == struct.pack("<f", float(text))
    return decimal.Decimal(value) == stored(kind, text)


def check_absent_table(path, exp, node):
    """A file without a valve table: both readers see the table it has and no valve."""
    problems = []
    code, out, _ = run(["mdb-export", path, "valve"])
    if code == 0:
        problems.append("mdb-export found a table valve")
    code, out, err = run([node, os.path.join(HERE, "read_mdb.mjs"), path, "valve"])
    if code or json.loads(out)["columns"] is not None:
        problems.append("mdb-reader found a table valve or failed: %s" % err.strip())
    return problems


def check_refusals(folder):
    problems = []
    for number, (why, text, flags) in enumerate(REFUSED):
        source, out = os.path.join(folder, "refused%d.csv" % number), os.path.join(folder, "refused%d.mdb" % number)
        with open(source, "w", encoding="utf-8") as f:
            f.write(text)
        code, _, err = run([sys.executable, os.path.join(HERE, "make_mdb.py")] + flags + [source, out])
        if code != 1 or os.path.exists(out) or not err.startswith("make_mdb: "):
            problems.append("writer did not refuse %s (exit %d, %s)" % (why, code, err.strip()))
    return problems


def check_csv_reading():
    got = read_csv('a,,"", b ,"c,""d"""\r\n"x\ny",\n')
    want = [["a", None, "", " b ", 'c,"d"'], ["x\ny", None]]
    return [] if got == want else ["CSV read as %r, expected %r" % (got, want)]


def check_one(fixture, folder, node):
    name, csv_name, flags = fixture
    path = build(name, csv_name, flags, folder)
    exp = Expected(csv_name, flags)
    if exp.table.lower() != "valve":
        return name, check_absent_table(path, exp, node) + check_mdbtools(path, exp) + check_mdb_reader(path, exp, node)
    return name, check_mdbtools(path, exp) + check_mdb_reader(path, exp, node)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", metavar="DIR")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--node", default="node")
    args = parser.parse_args()
    if args.list:
        for name, csv_name, flags in FIXTURES:
            print(" ".join([name, file_name(name, flags), os.path.join("fixtures", csv_name)] + flags))
        return 0
    if args.build:
        os.makedirs(args.build, exist_ok=True)
        for name, csv_name, flags in FIXTURES:
            build(name, csv_name, flags, args.build)
        return 0
    if not os.path.isdir(os.path.join(HERE, "node_modules", "mdb-reader")):
        print("mdb-reader is not installed: run `npm ci` in %s" % HERE)
        return 77
    failures = check_csv_reading()
    with tempfile.TemporaryDirectory() as folder:
        failures += check_refusals(folder)
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
            for name, problems in pool.map(lambda f: check_one(f, folder, args.node), FIXTURES):
                print("%s %s" % ("FAIL" if problems else "ok  ", name))
                for p in problems[:10]:
                    print("     " + p)
                failures += problems
    print("%d fixtures, %s" % (len(FIXTURES), "%d problems" % len(failures) if failures else "all read back alike"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
