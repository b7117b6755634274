#!/usr/bin/env python3
"""Writes an Access database (Jet 3, Jet 4 or ACE) holding one table made from a catalogue CSV.

No tool on Linux writes Access files, so the tests make their own: this writer knows just enough
of the format (database definition page, table definitions, data pages with inline values, usage
maps and the MSysObjects catalogue) to give both libmdb and mdb-reader a real file to read.
Memo values longer than 1024 bytes go on LVAL pages. It writes no indexes and no properties; README.md
says what else it leaves out.

    python3 make_mdb.py [--jet3 [--codepage 936] | --jet4 | --ace] [--kv-type double|single|text|currency]
                        IN.csv OUT.mdb        (--help lists the other options)

IN.csv is what `kelbrin-catalogue show` prints: UTF-8, RFC 4180, a header naming the columns. An empty
unquoted field is Null, a quoted "" is an empty text; blanks are kept.
"""

import argparse
import decimal
import struct
import sys

# Column types as the table definition stores them.
T_INTEGER, T_LONG, T_CURRENCY, T_SINGLE, T_DOUBLE, T_TEXT, T_OLE, T_MEMO, T_NUMERIC = \
    0x03, 0x04, 0x05, 0x06, 0x07, 0x0A, 0x0B, 0x0C, 0x10
FIXED_SIZE = {T_INTEGER: 2, T_LONG: 4, T_CURRENCY: 8, T_SINGLE: 4, T_DOUBLE: 8, T_NUMERIC: 17}
KV_TYPES = {"double": T_DOUBLE, "single": T_SINGLE, "currency": T_CURRENCY, "text": T_TEXT,
            "long": T_LONG, "integer": T_INTEGER, "decimal": T_NUMERIC}
# The Decimal kv column: Access's own default is (18, 0), which would keep no fraction of a Kv.
DECIMAL_PRECISION, DECIMAL_SCALE = 18, 4

# Column flags: fixed length, may be updated (every user column).
FLAG_FIXED, FLAG_UPDATABLE = 0x01, 0x02
# Jet 4 extra column flag: text kept in the compressed unicode form.
FLAG_COMPRESSED_UNICODE = 0x01
MEMO_INLINE, MEMO_SINGLE_PAGE = 0x80000000, 0x40000000
MEMO_HEADER = 12
# A memo value longer than this goes on LVAL pages of its own; Access compresses only memos of at most
# 1024 characters.
INLINE_MEMO_MAX = 1024
COMPRESSED_MEMO_MAX = 1024
MEMO_MAX_BYTES = (1 << 24) - 1
LVAL = struct.unpack("<I", b"LVAL")[0]
SYSTEM_OBJECT = 0x80000002
GENERAL_SORT_ORDER = 0x0409
TEXT_MAX_CHARS = 255


class FixtureError(Exception):
    pass


class Format:
    def __init__(self, name, version, engine, page_size, codepage):
        self.name = name
        self.version = version
        self.engine = engine
        self.page_size = page_size
        self.jet3 = version == 0
        self.codepage = codepage
        self.encoding = {936: "gbk", 1252: "cp1252"}.get(codepage, "cp%d" % codepage)
        # Data page header: type, 1, free space, table definition page (Jet 4: and a write stamp), row count.
        self.row_count_offset = 8 if self.jet3 else 12
        self.rc4_length = 126 if self.jet3 else 128


def rc4(key, data):
    state = list(range(256))
    j = 0
    for i in range(256):
        j = (j + state[i] + key[i % len(key)]) & 0xFF
        state[i], state[j] = state[j], state[i]
    out = bytearray(data)
    i = j = 0
    for n in range(len(out)):
        i = (i + 1) & 0xFF
        j = (j + state[i]) & 0xFF
        state[i], state[j] = state[j], state[i]
        out[n] ^= state[(state[i] + state[j]) & 0xFF]
    return bytes(out)


# ---------------------------------------------------------------- CSV

def read_csv(text):
    """RFC 4180 records; a field is None when empty and unquoted, else its text exactly."""
    if text.startswith("\ufeff"):
        text = text[1:]
    records, record, i, n = [], [], 0, len(text)
    if n == 0:
        return records
    while True:
        if i < n and text[i] == '"':
            i += 1
            parts = []
            while True:
                close = text.find('"', i)
                if close < 0:
                    raise FixtureError("unterminated quoted field")
                parts.append(text[i:close])
                i = close + 1
                if i < n and text[i] == '"':
                    parts.append('"')
                    i += 1
                else:
                    break
            field = "".join(parts)
            if i < n and text[i] not in ",\r\n":
                raise FixtureError("text after a closing quote: %r" % text[i:i + 20])
        else:
            start = i
            while i < n and text[i] not in ",\r\n":
                i += 1
            field = text[start:i] or None
            if field is not None and '"' in field:
                raise FixtureError("quote inside an unquoted field: %r" % field)
        record.append(field)
        if i < n and text[i] == ",":
            i += 1
            continue
        if i < n and text[i] == "\r":
            i += 1
        if i < n and text[i] == "\n":
            i += 1
        records.append(record)
        record = []
        if i >= n:
            return records


# ---------------------------------------------------------------- values

def encode_text(value, fmt, compress):
    if fmt.jet3:
        try:
            return value.encode(fmt.encoding)
        except UnicodeEncodeError as e:
            raise FixtureError("%r has no form in code page %d" % (value, fmt.codepage)) from e
    plain = value.encode("utf-16-le")
    if not compress or not value:
        return plain
    # The compressed form: one byte per character of U+0001..U+00FF, two for the others, a zero byte
    # switching between the two modes. A two-byte character whose low byte is zero would read as a switch.
    out, one_byte = bytearray(b"\xff\xfe"), True
    for unit in struct.unpack("<%dH" % (len(plain) // 2), plain):
        small = 0 < unit < 0x100
        if small != one_byte:
            out.append(0)
            one_byte = small
        if small:
            out.append(unit)
        elif unit & 0xFF == 0:
            return plain
        else:
            out += struct.pack("<H", unit)
    return bytes(out) if len(out) < len(plain) else plain


def encode_value(column, value, fmt, compress, long_values=None):
    """The stored bytes of one value, or None for Null. long_values keeps long memo values on pages of
    their own."""
    if value is None:
        return None
    kind = column.type
    if kind in (T_TEXT, T_MEMO):
        data = encode_text(value, fmt, compress and not fmt.jet3 and
                           (kind == T_TEXT or len(value) <= COMPRESSED_MEMO_MAX))
        if kind == T_TEXT:
            return data
        if len(data) > MEMO_MAX_BYTES:
            raise FixtureError("a memo of %d bytes is longer than a memo field can say" % len(data))
        if long_values is not None and len(data) > INLINE_MEMO_MAX:
            return long_values.store(data)
        return struct.pack("<III", len(data) | MEMO_INLINE, 0, 0) + data
    if kind == T_OLE:
        raise FixtureError("OLE values are not written")
    try:
        number = decimal.Decimal(value)
    except decimal.InvalidOperation:
        number = None
    if number is None or not number.is_finite():
        raise FixtureError("kv %r is no number; use --kv-type text to store it as written" % value)
    if kind == T_DOUBLE:
        return struct.pack("<d", float(value))
    if kind == T_SINGLE:
        as_float = float(value)
        if abs(as_float) > 3.4028234663852886e38:
            raise FixtureError("kv %r is out of the range of a Single" % value)
        return struct.pack("<f", as_float)
    if kind == T_CURRENCY:
        scaled = (number * 10000).to_integral_value(rounding=decimal.ROUND_HALF_EVEN)
        if not -(2 ** 63) <= scaled < 2 ** 63:
            raise FixtureError("kv %r is out of the range of a Currency" % value)
        return struct.pack("<q", int(scaled))
    if kind in (T_LONG, T_INTEGER):
        bits = 32 if kind == T_LONG else 16
        if number != number.to_integral_value() or not -(2 ** (bits - 1)) <= number < 2 ** (bits - 1):
            raise FixtureError("kv %r is no %d-bit whole number" % (value, bits))
        return struct.pack("<i" if kind == T_LONG else "<h", int(number))
    if kind == T_NUMERIC:
        # A sign byte, then the unscaled value as 128 bits: four little-endian 32-bit words, most significant first.
        scaled = int(number.scaleb(DECIMAL_SCALE).to_integral_value(rounding=decimal.ROUND_HALF_EVEN))
        if abs(scaled) >= 10 ** DECIMAL_PRECISION:
            raise FixtureError("kv %r has more than %d digits" % (value, DECIMAL_PRECISION))
        words = [(abs(scaled) >> (32 * k)) & 0xFFFFFFFF for k in (3, 2, 1, 0)]
        return struct.pack("<B4I", 0x80 if scaled < 0 else 0, *words)
    raise FixtureError("column type %#x is not written" % kind)


# ---------------------------------------------------------------- tables

class Column:
    def __init__(self, name, kind, length=0):
        self.name = name
        self.type = kind
        self.fixed = kind in FIXED_SIZE
        self.length = FIXED_SIZE.get(kind, length)
        self.flags = FLAG_UPDATABLE | (FLAG_FIXED if self.fixed else 0)
        self.number = self.var_index = self.fixed_offset = 0


class Table:
    def __init__(self, name, columns, rows, system=False):
        self.name = name
        self.columns = columns
        self.rows = rows
        self.system = system
        var_index = fixed_offset = 0
        for number, column in enumerate(columns):
            column.number = number
            if column.fixed:
                column.fixed_offset = fixed_offset
                fixed_offset += column.length
            else:
                column.var_index = var_index
                var_index += 1
        self.fixed_size = fixed_offset
        self.var_count = var_index
        self.tdef_page = 0
        self.data_pages = []
        self.used_map = self.free_map = 0


def encode_row(table, values, fmt, compress, long_values=None):
    """A row as a data page keeps it: column count, fixed values, variable values, offsets, null mask."""
    columns = table.columns
    count = len(columns)
    mask = bytearray((count + 7) // 8)
    size_width = 1 if fmt.jet3 else 2
    fixed = bytearray(table.fixed_size)
    var_data, var_offsets = bytearray(), []
    start_of_var = size_width + table.fixed_size
    for column, value in zip(columns, values):
        data = encode_value(column, value, fmt, compress, long_values)
        if data is not None:
            mask[column.number // 8] |= 1 << (column.number % 8)
        if column.fixed:
            if data is not None:
                fixed[column.fixed_offset:column.fixed_offset + column.length] = data
        else:
            var_offsets.append(start_of_var + len(var_data))
            var_data += data or b""
    eod = start_of_var + len(var_data)
    head = (struct.pack("<B", count) if fmt.jet3 else struct.pack("<H", count)) + bytes(fixed) + bytes(var_data)
    if table.var_count == 0:
        return head + bytes(mask)
    offsets = var_offsets + [eod]  # entry n is the end of the variable data
    if not fmt.jet3:
        tail = b"".join(struct.pack("<H", o) for o in reversed(offsets))
        return head + tail + struct.pack("<H", table.var_count) + bytes(mask)
    # Jet 3 offsets are one byte; a jump table lists, for each 256-byte segment passed, the first
    # offset entry lying beyond it. Its length follows from the row's length, which includes it.
    fixed_tail = len(offsets) + 1 + len(mask)
    jumps = 0
    while (eod + fixed_tail + jumps - 1) // 256 != jumps:
        jumps += 1
        if jumps > 16:
            raise FixtureError("a Jet 3 row is too long")
    table_entries = []
    for k in range(jumps):
        boundary = (k + 1) * 256
        table_entries.append(next((i for i, o in enumerate(offsets) if o >= boundary), 0xFF))
    tail = bytes(o & 0xFF for o in reversed(offsets)) + bytes(reversed(table_entries))
    return head + tail + struct.pack("<B", table.var_count) + bytes(mask)


def table_definition(table, fmt):
    """The table definition page contents (header, columns, their names) for a table without indexes."""
    ps = fmt.page_size
    if fmt.jet3:
        head = bytearray(43)
        head[0:4] = b"\x02\x01VC"
        struct.pack_into("<IIIBHHHIIII", head, 8, 0, len(table.rows), 0, 0x53 if table.system else 0x4E,
                         len(table.columns), table.var_count, len(table.columns), 0, 0, table.used_map, table.free_map)
    else:
        head = bytearray(63)
        head[0:2] = b"\x02\x01"
        struct.pack_into("<I", head, 16, len(table.rows))
        struct.pack_into("<BHHHIIII", head, 40, 0x53 if table.system else 0x4E, len(table.columns), table.var_count,
                         len(table.columns), 0, 0, table.used_map, table.free_map)
    body = bytearray()
    for c in table.columns:
        textual = c.type in (T_TEXT, T_MEMO)
        misc = DECIMAL_PRECISION | DECIMAL_SCALE << 8 if c.type == T_NUMERIC else 0
        if fmt.jet3:
            entry = struct.pack("<BHHHHHHBHH", c.type, c.number, c.var_index, c.number, 0,
                                GENERAL_SORT_ORDER if textual else 0, fmt.codepage if textual else misc,
                                c.flags, c.fixed_offset, c.length)
        else:
            compressed = FLAG_COMPRESSED_UNICODE if textual and fmt.compress else 0
            entry = struct.pack("<BIHHHHHBBIHH", c.type, 0, c.number, c.var_index, c.number,
                                GENERAL_SORT_ORDER if textual else misc, 0, c.flags, compressed, 0,
                                c.fixed_offset, c.length)
        body += entry
    for c in table.columns:
        if fmt.jet3:
            name = encode_text(c.name, fmt, False)
            body += struct.pack("<B", len(name)) + name
        else:
            name = c.name.encode("utf-16-le")
            body += struct.pack("<H", len(name)) + name
    page = head + body
    if len(page) > ps:
        raise FixtureError("table definition of %s does not fit one page" % table.name)
    struct.pack_into("<I", page, 8, len(page) - 8)
    if not fmt.jet3:
        struct.pack_into("<H", page, 2, ps - len(page) - 8)
    return bytes(page) + bytes(ps - len(page))


class DataPage:
    def __init__(self, fmt, tdef_page):
        self.fmt = fmt
        self.tdef_page = tdef_page
        self.rows = []
        self.used = fmt.row_count_offset + 2

    def fits(self, row):
        return self.used + 2 + len(row) <= self.fmt.page_size

    def add(self, row):
        self.rows.append(row)
        self.used += 2 + len(row)
        return len(self.rows) - 1

    def bytes(self):
        ps, rco = self.fmt.page_size, self.fmt.row_count_offset
        page = bytearray(ps)
        page[0:2] = b"\x01\x01"
        struct.pack_into("<HIH" if self.fmt.jet3 else "<HI", page, 2, ps - self.used, self.tdef_page,
                         *([len(self.rows)] if self.fmt.jet3 else []))
        struct.pack_into("<H", page, rco, len(self.rows))
        end = ps
        for i, row in enumerate(self.rows):
            start = end - len(row)
            page[start:end] = row
            struct.pack_into("<H", page, rco + 2 + 2 * i, start)
            end = start
        return bytes(page)


class BitmapPage:
    """A page of a type-1 usage map: one bit for each of the (page size - 4) * 8 pages it covers."""

    def __init__(self, fmt):
        self.bits = bytearray(fmt.page_size - 4)

    def bytes(self):
        return b"\x05\x01\x00\x00" + bytes(self.bits)


def usage_map(pages, fmt):
    """A type-0 usage map: the first page it covers, then one bit a page."""
    start = min(pages) if pages else 0
    bits = bytearray(max(64 if not fmt.jet3 else 128, (max(pages) - start) // 8 + 1 if pages else 0))
    for p in pages:
        bits[(p - start) // 8] |= 1 << ((p - start) % 8)
    return struct.pack("<BI", 0, start) + bytes(bits)


def indirect_usage_map(pages, fmt, allocate):
    """A type-1 usage map: pointers to bitmap pages, the n-th covering the n-th run of pages from page 0.
    allocate(page) gives a bitmap page its number."""
    span = (fmt.page_size - 4) * 8
    pointers = [0] * (max(pages) // span + 1 if pages else 1)
    bitmaps = {}
    for p in pages:
        n = p // span
        if n not in bitmaps:
            bitmaps[n] = BitmapPage(fmt)
            pointers[n] = allocate(bitmaps[n])
        bitmaps[n].bits[(p % span) // 8] |= 1 << (p % 8)
    return struct.pack("<B%dI" % len(pointers), 1, *pointers)


def catalogue_table(fmt):
    columns = [Column("Id", T_LONG), Column("ParentId", T_LONG), Column("Type", T_INTEGER), Column("Flags", T_LONG),
               Column("Name", T_TEXT, 255 if fmt.jet3 else 510), Column("LvProp", T_OLE)]
    return Table("MSysObjects", columns, [], system=True)


class LongValues:
    """LVAL pages for memo values too long for their row: one page when the value fits one (a type 1
    row), else a chain of pages whose rows each begin with the pointer to the next (type 2)."""

    def __init__(self, fmt, allocate):
        self.fmt = fmt
        self.allocate = allocate
        self.room = fmt.page_size - fmt.row_count_offset - 4  # one row and its offset

    def store(self, data):
        """The memo field of the value: its length and flags, then where its first piece lies."""
        if len(data) <= self.room:
            page = DataPage(self.fmt, LVAL)
            page.add(data)
            return struct.pack("<III", len(data) | MEMO_SINGLE_PAGE, self.allocate(page) << 8, 0)
        chunk = self.room - 4
        pieces = [data[i:i + chunk] for i in range(0, len(data), chunk)]
        pages = [DataPage(self.fmt, LVAL) for _ in pieces]
        numbers = [self.allocate(p) for p in pages]
        for k, (page, piece) in enumerate(zip(pages, pieces)):
            following = numbers[k + 1] << 8 if k + 1 < len(pieces) else 0
            page.add(struct.pack("<I", following) + piece)
        return struct.pack("<III", len(data), numbers[0] << 8, 0)


def lay_out(table, first_page, fmt, compress, pages):
    """Puts the table's rows on data pages from first_page on, in order, with the LVAL pages of long
    memo values among them; returns the next free page."""
    current, next_page = None, [first_page]

    def allocate(page):
        pages[next_page[0]] = page
        next_page[0] += 1
        return next_page[0] - 1

    long_values = LongValues(fmt, allocate)
    for values in table.rows:
        row = encode_row(table, values, fmt, compress, long_values)
        if fmt.row_count_offset + 4 + len(row) > fmt.page_size:
            raise FixtureError("a row of %s is too long for a data page" % table.name)
        if current is None or not current.fits(row):
            current = DataPage(fmt, table.tdef_page)
            table.data_pages.append(allocate(current))
        current.add(row)
    return next_page[0]


def build(fmt, user_tables, compress, map_type=None):
    """The file's bytes. map_type 0 or 1 forces that kind of usage map on the user tables; by default
    they have type 0 where it fits one page and type 1 otherwise."""
    fmt.compress = compress
    msys = catalogue_table(fmt)
    tables = [msys] + user_tables
    # Page 0 is the database definition, page 1 holds the usage maps, MSysObjects is defined on page 2
    # with its one data page after it; each other table's definition comes before its data.
    pages = {}
    msys.tdef_page = 2
    next_page = 4
    for t in user_tables:
        t.tdef_page = next_page
        next_page = lay_out(t, next_page + 1, fmt, compress, pages)
    msys.rows = [[str(t.tdef_page), "0", "1", str(SYSTEM_OBJECT - 2 ** 32 if t.system else 0), t.name, None]
                 for t in tables]
    if lay_out(msys, 3, fmt, compress, pages) != 4:
        raise FixtureError("the catalogue does not fit one page")
    # The maps are rows of map pages: page 1, then pages past the end as needed. The free-space map
    # covers the same pages and marks none: no page is kept for inserts.
    def allocate(page):
        nonlocal next_page
        pages[next_page] = page
        next_page += 1
        return next_page - 1

    largest_row = fmt.page_size - fmt.row_count_offset - 4
    map_page, map_number = DataPage(fmt, 0), 1
    pages[1] = map_page
    for t in tables:
        used = usage_map(t.data_pages, fmt)
        free = used[:5] + bytes(len(used) - 5)
        if t is not msys and (map_type == 1 or map_type is None and len(used) > largest_row):
            used, free = indirect_usage_map(t.data_pages, fmt, allocate), usage_map([], fmt)
        pointers = []
        for row in (used, free):
            if len(row) > largest_row:
                raise FixtureError("table %s spans too many pages for a one-row usage map" % t.name)
            if not map_page.fits(row):
                map_page = DataPage(fmt, 0)
                map_number = allocate(map_page)
            pointers.append(map_number << 8 | map_page.add(row))
        t.used_map, t.free_map = pointers
    out = bytearray(fmt.page_size * next_page)
    out[0:fmt.page_size] = header_page(fmt)
    for t in tables:
        out[t.tdef_page * fmt.page_size:(t.tdef_page + 1) * fmt.page_size] = table_definition(t, fmt)
    for number, page in pages.items():
        out[number * fmt.page_size:(number + 1) * fmt.page_size] = page.bytes()
    return bytes(out)


def header_page(fmt):
    page = bytearray(fmt.page_size)
    page[0:4] = b"\x00\x01\x00\x00"
    page[4:4 + len(fmt.engine) + 1] = fmt.engine + b"\x00"
    struct.pack_into("<I", page, 0x14, fmt.version)
    if fmt.jet3:
        # Chinese (PRC) files sort by their own order; others by General.
        struct.pack_into("<H", page, 0x3A, 0x0804 if fmt.codepage == 936 else GENERAL_SORT_ORDER)
    else:
        struct.pack_into("<I", page, 0x6E, GENERAL_SORT_ORDER)
    struct.pack_into("<H", page, 0x3C, fmt.codepage)
    # The database key at 0x3e stays zero: the pages are not encrypted. The header itself always is.
    masked = 0x18 + fmt.rc4_length
    page[0x18:masked] = rc4(b"\xc7\xda\x39\x6b", bytes(page[0x18:masked]))
    return bytes(page)


# ---------------------------------------------------------------- command line

def make_table(header, records, fmt, args):
    drop = set(args.drop_column or [])
    memo = set(args.memo or [])
    keep = [i for i, name in enumerate(header) if name not in drop]
    unknown = (drop | memo) - set(header)
    if unknown:
        raise FixtureError("no column %s in the CSV header" % ", ".join(sorted(unknown)))
    rows = [[r[i] for i in keep] for r in records]
    columns = []
    for position, i in enumerate(keep):
        name = header[i]
        if name is None:
            raise FixtureError("a column name in the header is empty")
        if name == "kv":
            kind = KV_TYPES[args.kv_type]
        else:
            kind = T_TEXT
        if kind == T_TEXT:
            longest = max((len(encode_text(r[position], fmt, False)) if fmt.jet3 else len(r[position])
                           for r in rows if r[position] is not None), default=0)
            if name in memo or longest > TEXT_MAX_CHARS:
                kind = T_MEMO
        limit = TEXT_MAX_CHARS if fmt.jet3 else 2 * TEXT_MAX_CHARS
        columns.append(Column(name, kind, 0 if kind == T_MEMO else limit))
    return Table(args.table, columns, rows)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    version = parser.add_mutually_exclusive_group()
    version.add_argument("--jet3", dest="format", action="store_const", const="jet3", help="Access 97 (2 KiB pages)")
    version.add_argument("--jet4", dest="format", action="store_const", const="jet4", help="Access 2000-2003")
    version.add_argument("--ace", dest="format", action="store_const", const="ace", help="Access 2007 (.accdb)")
    parser.add_argument("--codepage", type=int, default=None, help="Jet 3 code page of the text (default 1252)")
    parser.add_argument("--kv-type", choices=sorted(KV_TYPES), default="double")
    parser.add_argument("--table", default="valve", help="name of the table (default valve)")
    parser.add_argument("--drop-column", action="append", metavar="NAME", help="leave this CSV column out")
    parser.add_argument("--memo", action="append", metavar="NAME", help="make this text column a Memo")
    parser.add_argument("--no-compress", action="store_true", help="Jet 4/ACE: keep all text as plain UTF-16")
    parser.add_argument("--usage-map", type=int, choices=(0, 1), default=None,
                        help="kind of page usage map of the table (default: 0 where it fits a page, else 1)")
    parser.add_argument("csv")
    parser.add_argument("out")
    args = parser.parse_args(argv)
    name = args.format or "jet4"
    if args.codepage is not None and name != "jet3":
        parser.error("--codepage needs --jet3")
    fmt = {
        "jet3": lambda: Format("jet3", 0, b"Standard Jet DB", 2048, args.codepage or 1252),
        "jet4": lambda: Format("jet4", 1, b"Standard Jet DB", 4096, 1252),
        "ace": lambda: Format("ace", 2, b"Standard ACE DB", 4096, 1252),
    }[name]()
    try:
        "".encode(fmt.encoding)
    except LookupError:
        parser.error("unknown code page %d" % fmt.codepage)
    try:
        with open(args.csv, encoding="utf-8", newline="") as f:
            records = read_csv(f.read())
        if not records:
            raise FixtureError("%s has no header" % args.csv)
        header, records = records[0], records[1:]
        for number, r in enumerate(records, start=2):
            if len(r) != len(header):
                raise FixtureError("record %d has %d fields, the header %d" % (number, len(r), len(header)))
        data = build(fmt, [make_table(header, records, fmt, args)], not args.no_compress, args.usage_map)
    except (FixtureError, OSError, UnicodeDecodeError) as e:
        print("make_mdb: %s" % e, file=sys.stderr)
        return 1
    with open(args.out, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
