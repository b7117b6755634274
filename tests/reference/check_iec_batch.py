#!/usr/bin/env python3
"""Runs random schedules with the IEC 60534-2-1 check's columns through
kelbrin-batch and checks each row's iec_kv against Debian's fluids and iapws
(iec_oracle.py, as check_iec.py): turbulent, no pipe_dn (F_P = 1), choked or not, the
pressures in gauge and absolute units of the pressure list. iec_kv is shown
to two decimals: within 0.5 % of the reference, or within the 0.005 its
rounding adds. Each row's JSON iec_inputs must hold the absolute pressures
the schedule gives.

usage: check_iec_batch.py KELBRIN_BATCH [ROWS] [SEED]
"""
import csv
import io
import json
import math
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# Exits 77, a skip, without fluids or iapws.
from iec_oracle import TOLERANCE, arguments, reference, saturation_temperature, vapour_pressure, verdict  # noqa: E402

ATMOSPHERE = 101.325
# Units the pressure cells are written in: the text, kPa per unit, absolute.
UNITS = [("kPa", 1, False), ("kPa(a)", 1, True), ("bar", 100, False), ("bar abs", 100, True),
         ("MPa", 1000, False), ("千帕（绝压）", 1, True), ("psi", 6.894757293168361, False), ("kg/cm2 a", 98.0665, True)]


def written(value_kpa_abs, rng):
    """A pressure as a cell and its unit cell, and the kPa abs the cell reads as."""
    text, per, absolute = rng.choice(UNITS)
    figure = value_kpa_abs if absolute else value_kpa_abs - ATMOSPHERE
    cell = f"{figure / per:.6g}"
    read = float(cell) * per + (0 if absolute else ATMOSPHERE)
    return cell, text, read


def rows(n, rng):
    for i in range(n):
        if i % 2 == 0:
            t = round(rng.uniform(1, 180), 2)
            pv = vapour_pressure(t)
            p1 = rng.uniform(max(pv * 1.05 + 20, ATMOSPHERE + 5), max(pv * 1.05 + 40, 2500))
            p1_cell, p1_unit, p1 = written(p1, rng)
            if p1 <= pv * 1.01:
                continue
            dp = rng.uniform(0.01, 0.95) * (p1 - pv)
            if rng.random() < 0.3:
                dp = rng.uniform(0.8, 0.99) * p1
            dp = float(f"{dp:.4f}")
            fl = round(rng.uniform(0.5, 0.95), 3)
            q = float(f"{math.exp(rng.uniform(math.log(1), math.log(300))):.4f}")
            case = ("water", q, p1, dp, t, fl)
            yield case, {"tag": f"w{i}", "medium": "water", "flow": q, "flow_unit": "m3/h", "dp": dp,
                         "dp_unit": "kPa", "p1": p1_cell, "p1_unit": p1_unit, "t1": t, "fl": fl}
        else:
            inlet_bar = float(f"{math.exp(rng.uniform(math.log(0.2), math.log(25))):.4f}")
            p1 = inlet_bar * 100 + ATMOSPHERE
            p2_cell, p2_unit, p2 = written(p1 * rng.uniform(0.05, 0.97), rng)
            if not 0 < p2 < p1:
                continue
            ts = saturation_temperature(p1)
            t = "sat" if rng.random() < 0.5 else round(ts + rng.uniform(0.5, 200), 2)
            xt = round(rng.uniform(0.2, 0.85), 3)
            w = float(f"{math.exp(rng.uniform(math.log(50), math.log(20000))):.4f}")
            case = ("steam", w, p1, p2, t, xt)
            yield case, {"tag": f"s{i}", "medium": "steam", "flow": w, "flow_unit": "kg/h", "dp": inlet_bar,
                         "dp_unit": "bar", "p2": p2_cell, "p2_unit": p2_unit, "t1": "" if t == "sat" else t,
                         "xt": xt}


def main():
    binary, n, seed = arguments(2000, 2028)
    rng = random.Random(seed)
    generated = list(rows(n, rng))
    columns = ["tag", "medium", "flow", "flow_unit", "dp", "dp_unit", "p1", "p1_unit", "t1", "p2", "p2_unit", "fl",
               "xt"]
    schedule = io.StringIO()
    writer = csv.DictWriter(schedule, fieldnames=columns, lineterminator="\n")
    writer.writeheader()
    writer.writerows(row for _, row in generated)
    done = subprocess.run([binary, "--json"], input=schedule.getvalue().encode(), capture_output=True, check=False)
    if done.returncode != 0:
        print(f"FAIL: exit {done.returncode}: {done.stderr.decode()}")
        return 1
    results = [json.loads(line) for line in done.stdout.decode().splitlines()]
    if len(results) != len(generated):
        print(f"FAIL: {len(results)} results for {len(generated)} rows")
        return 1
    failures = []
    worst = 0.0
    choked = 0
    for (case, row), got in zip(generated, results):
        kv_ref, _, _ = reference(case)
        if not got["iec_kv"]:
            failures.append(f"{row}: no iec_kv ({got['checks']})")
            continue
        kv = float(got["iec_kv"])
        choked += got["iec_regime"] == "choked"
        off = abs(kv - kv_ref)
        if kv_ref > 10:
            worst = max(worst, off / kv_ref)
        if off > TOLERANCE * kv_ref + 0.005 + 1e-9:
            failures.append(f"{row}: iec_kv {kv}, fluids {kv_ref:.4f} ({off / kv_ref:.2%})")
        inputs = got["iec_inputs"]
        pressures = [inputs["p1_kpa_abs"], inputs["p2_kpa_abs"]]
        want = [case[2], case[2] - case[3]] if case[0] == "water" else [case[2], case[3]]
        if any(abs(a - b) > 1e-9 * max(1, abs(b)) for a, b in zip(pressures, want)):
            failures.append(f"{row}: iec_inputs pressures {pressures}, the schedule's {want}")
    return verdict(failures, f"{len(generated)} rows ({choked} choked), largest difference {worst:.3%} (Kv above 10), "
                             f"{len(failures)} failures")


if __name__ == "__main__":
    sys.exit(main())
