#!/usr/bin/env python3
"""The calculation sheet read back with poppler's tools, which we did not
write: every font embedded as a subset (pdffonts), each sized row's figures
as the CSV output gives them (pdftotext), every page rendered (pdftoppm), not
one warning from any of them (a font's map they reject, say), each ToUnicode
map's sections counted as the CMap format wants, the size per page, the same
bytes twice, the catalogue's SHA-256 (hashlib), text kept on the page, and the
row bound at the bound and one past.

    check_report.py KELBRIN-BATCH KELBRIN-CATALOGUE VALVE.csv [--rows-bound]
"""
import csv
import hashlib
import io
import os
import re
import subprocess
import sys
import tempfile
import zlib

batch, catalogue_tool, sample = sys.argv[1:4]
bound_run = "--rows-bound" in sys.argv[4:]
MAX_ROWS = 10000
MAX_PAGE_BYTES = 150 * 1024
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def run(args, env=None):
    e = dict(os.environ, LANG="C.UTF-8")
    e.pop("SOURCE_DATE_EPOCH", None)
    e.update(env or {})
    return subprocess.run([batch] + args, capture_output=True, env=e)


warned = set()


def tool(*args):
    r = subprocess.run(list(args), capture_output=True, check=True)
    # poppler warns on stderr of what it cannot read and goes on as best it
    # can: a reader may then copy or search the text wrongly. Each warning once.
    for line in r.stderr.decode(errors="replace").splitlines():
        if line not in warned:
            warned.add(line)
            fail(f"{args[0]}: {line}")
    return r.stdout


def pages(pdf):
    info = tool("pdfinfo", pdf).decode()
    return int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))


def page_text(pdf, n):
    return tool("pdftotext", "-f", str(n), "-l", str(n), "-layout", pdf, "-").decode()


def check_fonts(pdf, name):
    lines = tool("pdffonts", pdf).decode().splitlines()[2:]
    if not lines:
        fail(f"{name}: no fonts")
    for line in lines:
        # name type encoding emb sub uni object ID: emb, sub, uni from the right
        fields = line.split()
        emb, sub, uni = fields[-5], fields[-4], fields[-3]
        if (emb, sub, uni) != ("yes", "yes", "yes"):
            fail(f"{name}: font not an embedded subset with a Unicode map: {line}")


def check_unicode_maps(pdf, name):
    # poppler reads a section to its end keyword whatever count it declares;
    # the CMap format wants the count right and at most 100 entries a section.
    data = open(pdf, "rb").read()
    for ref in sorted(set(re.findall(rb"/ToUnicode (\d+) 0 R", data))):
        start = re.search(rb"\n" + ref + rb" 0 obj\s.*?stream\r?\n", data, re.S).end()
        cmap = zlib.decompressobj().decompress(data[start:data.index(b"endstream", start)]).decode()
        for count, op, body in re.findall(r"(\d+) begin(bfchar|bfrange)\n(.*?)end\2", cmap, re.S):
            entries = len(body.splitlines())
            if int(count) != entries or entries > 100:
                fail(f"{name}: object {ref.decode()}: a {op} section declares {count}, holds {entries} (at most 100)")


def check_size(pdf, name):
    n = pages(pdf)
    per_page = os.path.getsize(pdf) / n
    if per_page > MAX_PAGE_BYTES:
        fail(f"{name}: {per_page:.0f} bytes a page")
    return n, per_page


def check_on_page(pdf, name):
    # Every word's box inside the A4 page (595.276 x 841.89 pt).
    xml = tool("pdftotext", "-bbox", pdf, "-").decode()
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">', xml):
        x0, y0, x1, y1 = map(float, m.groups())
        if x0 < 0 or y0 < 0 or x1 > 595.3 or y1 > 841.9:
            fail(f"{name}: a word off the page at {m.group(0)}")
            return


def check_renders(pdf, name, work, first=1, last=None):
    n = pages(pdf)
    last = last or n
    prefix = os.path.join(work, "page")
    tool("pdftoppm", "-r", "30", "-png", "-f", str(first), "-l", str(last), pdf, prefix)
    made = [f for f in os.listdir(work) if f.startswith("page") and f.endswith(".png")]
    if len(made) != last - first + 1:
        fail(f"{name}: {len(made)} pages rendered of {last - first + 1}")
    for f in made:
        os.remove(os.path.join(work, f))


with tempfile.TemporaryDirectory() as work:
    mdb = os.path.join(work, "Valve.mdb")
    subprocess.run([catalogue_tool, "build", sample, mdb], check=True, capture_output=True)
    cat = ["--catalogue", mdb]

    if bound_run:
        # At the bound the sheet is made within the size a page; one past, refused.
        for rows, ok in ((MAX_ROWS, True), (MAX_ROWS + 1, False)):
            schedule = os.path.join(work, f"rows{rows}.csv")
            with open(schedule, "w", newline="") as f:
                w = csv.writer(f)
                w.writerow(["tag", "medium", "type", "method", "flow", "dp", "flow_unit", "dp_unit", "dp_circuit"])
                for i in range(rows):
                    w.writerow([f"V{i:05d}", "water", "two-way", "flow", f"{1 + i % 300 * 0.7:g}", str(20 + i % 40),
                                "m3/h", "kPa", str(10 + i % 7)])
            pdf = os.path.join(work, f"rows{rows}.pdf")
            r = run(cat + [schedule, "-o", os.path.join(work, "out.csv"), "--report", pdf, "--date", "2027-01-03"])
            if ok:
                if r.returncode != 0:
                    fail(f"{rows} rows: exit {r.returncode}: {r.stderr.decode()}")
                    continue
                n, per_page = check_size(pdf, f"{rows} rows")
                print(f"{rows} rows: {n} pages, {per_page:.0f} bytes a page")
                check_renders(pdf, f"{rows} rows", work, n - 2, n)
            else:
                if r.returncode != 1 or os.path.exists(pdf) or b"at most 10000 rows" not in r.stderr:
                    fail(f"{rows} rows: exit {r.returncode}, sheet made: {os.path.exists(pdf)}: {r.stderr.decode()}")
        sys.exit(1 if failures else 0)

    # The worked examples and rows that are not sized, with outside text of every kind.
    schedule = os.path.join(work, "计划 schedule.csv")
    long_tag = "超长位号" * 60
    title = "某项目 空调水系统 控制阀"
    columns = ["tag", "medium", "type", "method", "flow", "dp", "load", "dt", "flow_unit", "dp_unit", "load_unit",
               "dp_circuit", "p1", "p1_unit", "t1", "fl", "p2", "xt", "备注"]
    long_tag = "超长位号" * 60
    valves = [
        {"tag": "W1", "medium": "water", "flow": "3.92", "dp": "5.5", "flow_unit": "m3/h", "dp_unit": "psi"},
        {"tag": "L1", "medium": "water", "method": "load", "dp": "30", "load": "100", "dt": "10", "flow_unit": "m3/h",
         "dp_unit": "kPa", "load_unit": "kw", "dp_circuit": "25", "备注": "空调机组"},
        {"tag": "S1", "medium": "steam", "flow": "1000", "dp": "5", "flow_unit": "kg/h", "dp_unit": "bar"},
        {"tag": "M1", "medium": "water", "type": "three-way-mixing", "flow": "12", "dp": "0.04", "flow_unit": "m3/h",
         "dp_unit": "MPa"},
        {"tag": "W4", "medium": "water", "flow": "400", "dp": "5.5", "flow_unit": "m3/h", "dp_unit": "psi"},
        {"tag": "H-1", "medium": "water", "flow": "10", "dp": "50", "flow_unit": "m3/h", "dp_unit": "kPa", "p1": "150",
         "p1_unit": "kPa(a)", "t1": "95", "fl": "0.6"},
        {"tag": "S-1", "medium": "steam", "flow": "1000", "dp": "5", "flow_unit": "kg/h", "dp_unit": "bar", "p2": "3.5",
         "xt": "0.7"},
        {"tag": "合计", "flow": "425.92"},
        {"tag": long_tag, "medium": "water", "flow": "2", "dp": "20", "flow_unit": "l/s", "dp_unit": "kPa"},
        {"tag": "ctl\x1b[31m\u202e\u200b", "medium": "water", "flow": "1", "dp": "20", "flow_unit": "m3/h", "dp_unit": "kPa"},
        {"tag": "R1", "medium": "water", "flow": "-1", "dp": "20", "flow_unit": "m3/h", "dp_unit": "kPa"},
        {"tag": "I1", "medium": "gas", "flow": "1", "dp": "20", "flow_unit": "m3/h", "dp_unit": "kPa"},
    ]
    defaults = {"type": "two-way", "method": "flow"}
    rows = [[title], columns, ["一、空调冷热水系统"] + [""] * (len(columns) - 1)]
    for v in valves:
        given = dict(defaults, **v) if "medium" in v else v
        rows.append([given.get(c, "") for c in columns])
    with open(schedule, "w", newline="", encoding="utf-8") as f:
        csv.writer(f).writerows(rows)
    with open(schedule, "ab") as f:
        f.write(b"B\xff\xfe,water,two-way,flow,1,20,,,m3/h,kPa,,,,,,,,,\n")
    pdf = os.path.join(work, "sheet.pdf")
    results = os.path.join(work, "results.csv")
    r = run(cat + [schedule, "-o", results, "--no-bom", "--report", pdf, "--date", "2027-01-03"])
    if r.returncode != 3 or not os.path.exists(pdf):
        fail(f"sheet: exit {r.returncode}: {r.stderr.decode()}")
        sys.exit(1)
    check_fonts(pdf, "sheet")
    n, per_page = check_size(pdf, "sheet")
    print(f"sheet: {n} pages, {per_page:.0f} bytes a page")
    check_renders(pdf, "sheet", work)
    check_on_page(pdf, "sheet")
    check_unicode_maps(pdf, "sheet")

    with open(results, encoding="utf-8", errors="surrogateescape") as f:
        out = list(csv.DictReader(f))
    sized = [row for row in out if row["status"] == "ok"]
    if n != 2 + len(sized):
        fail(f"sheet: {n} pages for {len(sized)} sized rows (a cover, a summary page and a page each)")
    cover = " ".join(page_text(pdf, 1).split())
    digest = hashlib.sha256(open(mdb, "rb").read()).hexdigest()
    if not re.search(rf"第\s*1\s*页\s*共\s*{n}\s*页", cover):
        fail(f"cover: no page number in {cover!r}")
    for want in (digest, "2027-01-03", title, "计划 schedule.csv", "设计", "校对", "审核"):
        if want not in cover:
            fail(f"cover: no {want!r} in {cover!r}")
    summary = page_text(pdf, 2)
    for row in out:
        if row["status"] == "ok" and row["tag"][:3] not in summary:
            fail(f"summary: no row {row['tag'][:3]!r}")
    for want in ("输入有误", "无效"):
        if want not in summary:
            fail(f"summary: no {want} row")
    if "空调冷热水系统" in summary or "合计" in summary:
        fail("summary: a row passed over (a section, a totals row) is on it")
    # Each sized row's page: its figures as the CSV gives them.
    for k, row in enumerate(sized):
        text = page_text(pdf, 3 + k)
        flat = " ".join(text.split())
        unit = re.search(r"\(([^()]*)\)$", row["dp_unit"]).group(1)
        for label, value in (("计算Kv", row["kv"]), ("阀Kv", row["kv_standard"]), ("阀径 DN", row["dn"] + " mm"),
                             ("实际压差", row["dp_actual"] + " " + unit), ("阀体型号", row["valve_body"]),
                             ("执行器型号", row["actuator"])):
            if f"{label}：{value}" not in flat:
                fail(f"page of {row['tag'][:8]!r}: no {label}：{value}")
        if row["authority"] and f"阀权度：{row['authority']}" not in flat:
            fail(f"page of {row['tag'][:8]!r}: no authority {row['authority']}")
        if row["iec_kv"]:
            for want in (f"Kv（IEC 60534-2-1）= {row['iec_kv']}", f"Kvs：{row['iec_kvs'] or '超出标准系列'}"):
                if want not in flat:
                    fail(f"page of {row['tag'][:8]!r}: no {want!r}")
        for needed in ("Kv = ", "Δp_actual", "标准 Kv 系列与压差"):
            if needed not in flat:
                fail(f"page of {row['tag'][:8]!r}: no {needed!r}")

    # The same bytes for the same input, by --date and by SOURCE_DATE_EPOCH.
    again = os.path.join(work, "again.pdf")
    run(cat + [schedule, "--report", again, "--date", "2027-01-03"])
    epoch = os.path.join(work, "epoch.pdf")
    run(cat + [schedule, "--report", epoch], env={"SOURCE_DATE_EPOCH": "1798934400"})
    first = open(pdf, "rb").read()
    if open(again, "rb").read() != first:
        fail("two runs made different bytes")
    if open(epoch, "rb").read() != first:
        fail("SOURCE_DATE_EPOCH of the same day made different bytes")

    # The options' errors, and a sheet whose fonts are not installed.
    for args, code in ((["--report", os.path.join(work, "x.txt")], 2),
                       (["--report", pdf, "--date", "2027-02-29"], 2),
                       (["--report", pdf, "--date", "27-01-03"], 2),
                       (["--date", "2027-01-03"], 2),
                       (["--report"], 2)):
        r = run(cat + [schedule] + args)
        if r.returncode != code:
            fail(f"{args}: exit {r.returncode}, not {code}")
    lone = os.path.join(work, "lone", "bin")
    os.makedirs(lone)
    copy = os.path.join(lone, "kelbrin-batch")
    with open(batch, "rb") as src, open(copy, "wb") as dst:
        dst.write(src.read())
    os.chmod(copy, 0o755)
    nofonts = os.path.join(work, "nofonts.pdf")
    r = subprocess.run([copy] + cat + [schedule, "--report", nofonts], capture_output=True)
    if r.returncode != 1 or os.path.exists(nofonts) or b"fonts" not in r.stderr:
        fail(f"no fonts installed: exit {r.returncode}: {r.stderr.decode()}")

sys.exit(1 if failures else 0)
