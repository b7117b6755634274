#!/usr/bin/env python3
"""Writes the catalogue CSVs whose models are longer than one 64 KiB piece of anything, and at the
lookup's bound on one text (1 MiB of UTF-8) and one byte past it, for make_mdb.py to turn into
Access files with memo values on LVAL pages.

    long_texts.py DIR      writes DIR/long_texts.csv, DIR/text_at_bound.csv, DIR/text_past_bound.csv
"""

import os
import sys

HEADER = "类型,kv,阀门编号,驱动器编号\n"
# The lookup's bound on one text, in bytes of UTF-8.
TEXT_BOUND = 1 << 20


def at_bound(extra):
    # Three-byte characters, then one-byte ones to reach the bound exactly.
    wide = TEXT_BOUND // 3
    return "阀" * wide + "x" * (TEXT_BOUND - 3 * wide + extra)


CSVS = {
    # Past 64 KiB: 60,000 Chinese characters (180,000 bytes, a cut at 65,536 falls inside one),
    # 100,000 Latin ones; a memo of one LVAL page and a short inline one beside them.
    "long_texts.csv": HEADER + "二通阀,6.3,%s,ACT\n二通阀,1,%s,B\n三通混合阀,1,%s,A\n三通分流阀,1,短,\"\"\n"
    % ("阀" * 60000, "x" * 100000, "型" * 1500),
    "text_at_bound.csv": HEADER + "二通阀,6.3,%s,ACT\n" % at_bound(0),
    "text_past_bound.csv": HEADER + "二通阀,6.3,%s,ACT\n" % at_bound(1),
}


def main(argv):
    if len(argv) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    os.makedirs(argv[0], exist_ok=True)
    for name, text in CSVS.items():
        with open(os.path.join(argv[0], name), "w", encoding="utf-8", newline="") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
