// Prints a table of an Access file as mdb-reader (written apart from libmdb) reads it, as JSON:
//   {"format": "jet4", "tables": [...], "columns": [{"name", "type"}], "rows": [[...], ...]}
// with Null as null, text as strings and every number as the exact decimal of its stored value.
//
//   node read_mdb.mjs FILE [TABLE]      (TABLE defaults to valve; with no such table "columns" is null)
//
// mdb-reader decodes Jet 3 text as CP1252 whatever the file's code page, so for a Jet 3 file the
// strings are mapped back to their bytes and decoded in the code page of the file.
import { readFileSync } from "node:fs";
import MDBReader from "mdb-reader";

const [file, tableName = "valve"] = process.argv.slice(2);
if (!file) {
  console.error("usage: node read_mdb.mjs FILE [TABLE]");
  process.exit(2);
}
const buffer = readFileSync(file);
const reader = new MDBReader(buffer);
const formats = { 0: "jet3", 1: "jet4", 2: "ace12", 3: "ace14", 4: "ace15", 5: "ace16", 6: "ace17" };
const format = formats[buffer[0x14]] ?? `unknown ${buffer[0x14]}`;

// Jet 3 keeps its code page at 0x3c of the definition page, under the RC4 mask of the header.
function jet3CodePage() {
  const key = [0xc7, 0xda, 0x39, 0x6b];
  const s = [...Array(256).keys()];
  for (let i = 0, j = 0; i < 256; i++) {
    j = (j + s[i] + key[i % 4]) & 0xff;
    [s[i], s[j]] = [s[j], s[i]];
  }
  const plain = [];
  for (let n = 0, i = 0, j = 0; n < 0x3e - 0x18; n++) {
    i = (i + 1) & 0xff;
    j = (j + s[i]) & 0xff;
    [s[i], s[j]] = [s[j], s[i]];
    plain.push(buffer[0x18 + n] ^ s[(s[i] + s[j]) & 0xff]);
  }
  return plain[0x3c - 0x18] | (plain[0x3d - 0x18] << 8);
}

const cp1252 = new Map();
for (let b = 0; b < 256; b++) {
  const c = new TextDecoder("windows-1252").decode(Uint8Array.of(b));
  cp1252.set(c, b);
}
// TextDecoder maps the five bytes CP1252 leaves undefined to C1 controls; mdb-reader maps them to
// U+FFFD, so a text holding one of them cannot be recovered and is refused rather than guessed.
const labels = { 936: "gbk", 1252: "windows-1252" };
let decodeText = (s) => s;
if (format === "jet3") {
  const codePage = jet3CodePage();
  const decoder = new TextDecoder(labels[codePage] ?? `cp${codePage}`, { fatal: true });
  decodeText = (s) => {
    const bytes = [...s].map((c) => {
      if (!cp1252.has(c) || c === "\ufffd") throw new Error(`Jet 3 text ${JSON.stringify(s)} cannot be mapped back to bytes`);
      return cp1252.get(c);
    });
    return decoder.decode(Uint8Array.from(bytes));
  };
}

// Exact decimal of a binary64 value (a Single is widened exactly first).
function exactDecimal(x) {
  if (!Number.isFinite(x)) return String(x);
  if (Number.isInteger(x)) return BigInt(x).toString();
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, x);
  const bits = view.getBigUint64(0);
  const negative = bits >> 63n;
  const exponent = Number((bits >> 52n) & 0x7ffn);
  let mantissa = bits & ((1n << 52n) - 1n);
  let power;
  if (exponent === 0) power = -1074;
  else {
    mantissa |= 1n << 52n;
    power = exponent - 1075;
  }
  // x = mantissa * 2^power with power < 0 here: = mantissa * 5^-power / 10^-power
  const digits = (mantissa * 5n ** BigInt(-power)).toString().padStart(-power + 1, "0");
  let text = `${digits.slice(0, digits.length + power)}.${digits.slice(digits.length + power)}`.replace(/0+$/, "");
  text = text.replace(/^0+(?=\d)/, "");
  return (negative ? "-" : "") + text;
}

function value(v, type) {
  if (v === null || v === undefined) return null;
  if (typeof v === "number") return exactDecimal(v);
  if (typeof v === "string" && (type === "text" || type === "memo")) return decodeText(v);
  return String(v);
}

const tables = reader.getTableNames().map(decodeText);
const out = { format, tables, columns: null, rows: null };
const stored = reader.getTableNames().find((n) => decodeText(n) === tableName);
if (stored !== undefined) {
  const table = reader.getTable(stored);
  const columns = table.getColumns();
  out.columns = columns.map((c) => ({ name: decodeText(c.name), type: c.type }));
  out.rows = table.getData().map((row) => columns.map((c) => value(row[c.name], c.type)));
}
process.stdout.write(JSON.stringify(out) + "\n");
