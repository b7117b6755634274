#!/usr/bin/env python3
"""Checks kelbrin-batch against an independent computation of the sizing
rules and of the engineering checks, written from the rules themselves in
Python (single precision by struct packing, exact decimal rounding), on
thousands of random schedule rows.

usage: check_batch.py KELBRIN_BATCH [ROWS] [SEED]
"""
import math
import random
import struct
import subprocess
import sys
import csv
import io
import unicodedata
from decimal import Decimal, InvalidOperation, ROUND_HALF_UP


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def fixed2(x):
    q = Decimal(x).quantize(Decimal('0.01'), rounding=ROUND_HALF_UP)
    s = f"{q:.2f}"
    return s[1:] if s.startswith('-') and q == 0 else s


def single_text(x):
    if x == 0:
        return "0"
    s = f"{x:.7g}"
    return s.replace('e', 'E')


SERIES = [0.25, 0.4, 0.63, 1, 1.6, 2.5, 4, 6.3, 10, 16, 25, 40, 63, 100, 160, 250, 350]
DN = [15, 15, 15, 15, 15, 15, 15, 20, 25, 32, 40, 50, 65, 80, 100, 125, 150]
FLOW = {'m3/h': 1.0, 'l/s': 3.6, 'l/m': 0.06, 'gpm': 0.227}
PRESSURE = {'psi': 1.0, 'kg/cm2': 14.2233, 'kPa': 0.14504, 'bar': 14.5038}
PRESSURE_TEXT = {'psi': '磅/平方英寸 (psi)', 'kg/cm2': '公斤/平方厘米(kg/cm2)', 'kPa': '千帕 (kPa)', 'bar': '巴 (bar)'}
LOAD = {'kw': 1.0, 'kcal/h': 0.001163}
STEAM = {'kg/h': (2.2046, 1.0), 'kg/m': (2.2046, 60.0), 'kg/s': (2.2046, 3600.0), 'lb/h': (1.0, 1.0)}


def bracket(v):
    if v < 0.25:
        return f32(0.25), f32(0.25)
    for i in range(15):
        if SERIES[i] <= v < SERIES[i + 1]:
            return f32(SERIES[i]), f32(SERIES[i + 1])
    if v <= 350:
        return 250.0, 350.0
    return 350.0, 350.0


def dn(kv):
    return next(DN[i] for i, s in enumerate(SERIES) if kv == f32(s))


def water(flow_text, fu, dp_text, pu):
    flow = f32(f32(float(flow_text)) * FLOW[fu])
    p = f32(f32(float(dp_text)) * PRESSURE[pu])
    kv_text = fixed2(f32((flow * 4.41) / (math.sqrt(p) * 1.17)))
    lo, hi = bracket(float(kv_text))
    p_lo = f32(((flow * 4.41) / (lo * 1.17)) ** 2.0)
    p_hi = f32(((flow * 4.41) / (hi * 1.17)) ** 2.0)
    kv, drop = (hi, p_hi) if f32(p_lo - p * 0.02) > p else (lo, p_lo)
    return kv_text, kv, drop, flow, p_lo


def steam(flow_text, fu, dp_text, pu):
    a, b = STEAM[fu]
    flow = f32(f32(float(flow_text)) * a * b)
    p = f32(f32(float(dp_text)) * PRESSURE[pu])
    c = 1.76 * 1.17
    kv_text = fixed2(f32(flow / ((p + 14.7) * c)))
    lo, hi = bracket(float(kv_text))
    p_lo = f32(flow / (lo * c) - 14.7)
    p_hi = f32(flow / (hi * c) - 14.7)
    b_ = (p_lo + 14.7) * 0.45 - (p + 14.7) * (0.45 * 0.02)
    a_ = (p + 14.7) * 0.45
    if a_ >= b_:
        return kv_text, lo, f32((p_lo + 14.7) * 0.45), flow, p_lo
    return kv_text, hi, f32((p_hi + 14.7) * 0.45), flow, p_lo


MAX_VELOCITY = 3.0
MIN_AUTHORITY = 0.5


def circuit(text):
    """dp_circuit as the row takes it: None when blank, 'bad' when not a number of 0 or more."""
    text = text.strip(' \t')
    if not text:
        return None
    try:
        value = float(text)
    except ValueError:
        return 'bad'
    if not value >= 0 or math.isinf(f32(value)):
        return 'bad'
    return f32(value) + 0.0


def checks(row, kv_text, kv, drop, flow, p_lo):
    """The checks and authority columns, from the figures of the run."""
    pu, steam = row['dp_unit'], row['medium'] == 'steam'
    unit = ' ' + pu
    design = f32(float(row['dp']))
    design_text = single_text(design) + unit
    shown_drop = fixed2(f32(drop / PRESSURE[pu]))
    found = []
    required = float(kv_text)
    if required > 350 or required < 0.25:
        above = required > 350
        figure = fixed2(f32(p_lo / PRESSURE[pu])) if steam else shown_drop
        message = (f"{'above' if above else 'below'}-series: required Kv {kv_text} {'>' if above else '<'} "
                   f"{single_text(kv)}, {'needs inlet' if steam else 'drop'} {figure}{unit}")
        versus = ('inlet ' if steam else 'design ') + design_text
        if above:
            message += ' > ' + versus
        else:
            message += f", {fixed2(f32(design - float(figure)))}{unit} below {versus}"
        found.append(message)
    if not steam:
        d = dn(kv) / 1000.0
        velocity = fixed2(f32((flow / 3600.0) / (math.pi / 4.0 * (d * d))))
        if float(velocity) > MAX_VELOCITY:
            found.append(f"velocity: {velocity} m/s > 3 m/s at DN{dn(kv)}")
    authority = ''
    c = circuit(row.get('dp_circuit', ''))
    if not steam and row['type'] == 'two-way' and c is not None:
        a = f32(drop / PRESSURE[pu])
        if a + c > 0:
            authority = fixed2(f32(a / (a + c)))
            if float(authority) < MIN_AUTHORITY:
                found.append(f"authority: {authority} < 0.5, drop {shown_drop}{unit} against circuit {single_text(c)}{unit}")
    return ';'.join(found), authority


def thousandfold(text):
    """A figure in MPa or t/h as the kPa or kg/h figure, exactly: the Decimal
    value, or the text itself when it is no number."""
    try:
        return Decimal(text.strip(' \t')) * 1000
    except InvalidOperation:
        return text


def as_window_takes(row):
    """The row with its figures in ASCII (NFKC folds the full-width forms and
    the ideographic space) and MPa and t/h figures in kPa and kg/h."""
    row = dict(row)
    for key in ('flow', 'dp', 'load', 'dt', 'dp_circuit'):
        row[key] = unicodedata.normalize('NFKC', row[key])
    if row['dp_unit'] == 'MPa':
        row['dp_unit'] = 'kPa'
        for key in ('dp', 'dp_circuit'):
            shifted = thousandfold(row[key])
            if isinstance(shifted, Decimal):
                row[key] = str(shifted)
    if row['flow_unit'] == 't/h':
        row['flow_unit'] = 'kg/h'
        row['flow'] = thousandfold(row['flow'])
    return row


def expected(typed):
    """The status and the eight figures the window shows with the two checks
    columns, or the message of a row that is not sized. A flow moved from t/h
    is given as its Decimal value: the text is the program's to choose."""
    row = as_window_takes(typed)
    medium, method, fu, pu = row['medium'], row['method'], row['flow_unit'], row['dp_unit']
    flow_text = row['flow']
    if isinstance(flow_text, Decimal):
        row['flow'] = str(flow_text)
    if circuit(row.get('dp_circuit', '')) == 'bad':
        return 'invalid', f'dp_circuit: "{typed["dp_circuit"].strip()}" is not a number of 0 or more'
    boxes = ['load', 'dt', 'dp'] if method == 'load' else ['flow', 'dp']
    red = [b for b in boxes if float(row[b]) <= 0]
    if red:
        # Each marked box with its cell as typed: the ideographic space of a
        # full-width entry shows as its escape.
        said = [f'{b}: "' + typed[b].replace('\u3000', '\\u3000') + '" is not above 0' for b in red]
        return 'rejected', ';'.join(said)
    if medium == 'steam':
        figures = steam(row['flow'], fu, row['dp'], pu)
    else:
        if method == 'load':
            load = f32(f32(float(row['load'])) * LOAD[row['load_unit']])
            flow = f32((load * 3.6) / (f32(float(row['dt'])) * 4.18))
            flow_text = fixed2(f32(flow / FLOW[fu]))
        figures = water(flow_text, fu, row['dp'], pu)
    kv_text, kv, drop = figures[:3]
    return 'ok', [flow_text, kv_text, single_text(kv), str(dn(kv)), fixed2(f32(drop / PRESSURE[pu])),
                  PRESSURE_TEXT[pu], *checks(row, *figures)]


def number(rng):
    kind = rng.random()
    if kind < 0.02:
        return rng.choice(['0', '-3', '0.000'])
    if kind < 0.6:
        return f"{rng.uniform(0.01, 500):.{rng.randint(0, 4)}f}"
    if kind < 0.8:
        return f"{rng.uniform(1, 9):.2f}e{rng.randint(-1, 3)}"
    return str(rng.randint(1, 2000))


def full_width(text):
    """The text as a Chinese input method in full-width mode types it."""
    return ''.join(chr(ord(c) + 0xFEE0) if '!' <= c <= '~' else c for c in text) + '\u3000'


def rows(n, seed):
    rng = random.Random(seed)
    for i in range(n):
        medium = 'steam' if rng.random() < 0.3 else 'water'
        method = 'load' if medium == 'water' and rng.random() < 0.4 else 'flow'
        row = {
            'tag': f"R{i}", 'medium': medium, 'method': method,
            'type': 'two-way' if medium == 'steam' else rng.choice(['two-way', 'three-way-mixing', 'three-way-diverting']),
            'flow': number(rng), 'dp': number(rng), 'load': number(rng), 'dt': f"{rng.uniform(1, 30):.1f}",
            'flow_unit': rng.choice(list(STEAM if medium == 'steam' else FLOW)),
            'dp_unit': rng.choice(list(PRESSURE)), 'load_unit': rng.choice(list(LOAD)),
            'dp_circuit': '' if rng.random() < 0.3 else rng.choice(['abc', ' ']) if rng.random() < 0.02 else number(rng),
        }
        # Units the window has no entry for, and figures in full-width forms.
        if rng.random() < 0.1:
            row['dp_unit'] = 'MPa'
        if medium == 'steam' and rng.random() < 0.15:
            row['flow_unit'] = 't/h'
        for key in ('flow', 'dp'):
            if rng.random() < 0.05:
                row[key] = full_width(row[key])
        yield row


def main():
    binary = sys.argv[1]
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 5000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 2026
    cases = list(rows(n, seed))
    columns = ['tag', 'medium', 'type', 'method', 'flow', 'dp', 'load', 'dt', 'flow_unit', 'dp_unit', 'load_unit',
               'dp_circuit']
    schedule = io.StringIO()
    writer = csv.DictWriter(schedule, fieldnames=columns, lineterminator='\n')
    writer.writeheader()
    writer.writerows(cases)
    # The program's own catalogue: the figures compared do not depend on it.
    done = subprocess.run([binary], input=schedule.getvalue().encode(),
                          capture_output=True, check=False)
    # 3 tells that some rows were not sized.
    want_exit = 0 if all(expected(case)[0] == 'ok' for case in cases) else 3
    if done.returncode != want_exit:
        print(f"exit {done.returncode}, not {want_exit}: {done.stderr.decode()}", file=sys.stderr)
        return 1
    results = list(csv.DictReader(io.StringIO(done.stdout.decode())))
    if len(results) != len(cases):
        print(f"{len(results)} results for {len(cases)} rows", file=sys.stderr)
        return 1
    keys = ['flow', 'kv', 'kv_standard', 'dn', 'dp_actual', 'dp_unit', 'checks', 'authority']
    bad = 0
    for case, got in zip(cases, results):
        status, want = expected(case)
        have = [got[k] for k in keys] if status == 'ok' else got['message']
        if status == 'ok' and isinstance(want[0], Decimal):
            try:
                have[0] = Decimal(have[0])
            except InvalidOperation:
                pass
        if got['status'] != status or have != want:
            bad += 1
            if bad <= 10:
                print(f"{case}\n  want {want}\n  have {got['status']} {have} {got['message']}", file=sys.stderr)
    print(f"{len(cases) - bad} of {len(cases)} rows agree")
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
