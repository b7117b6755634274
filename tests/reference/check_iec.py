#!/usr/bin/env python3
"""Checks the IEC 60534-2-1 sizing against Debian's fluids (the sizing) and
iapws (IAPWS-IF97 properties) on thousands of random water and steam cases,
turbulent and without reducers (F_P = 1), choked or not: the Kv within
0.5 %, and choked flow called alike wherever the case is not within 0.5 % of
the limit.

usage: check_iec.py IEC_DRIVER [CASES] [SEED]
"""
import math
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# Exits 77, a skip, without fluids or iapws.
from iec_oracle import TOLERANCE, arguments, reference, saturation_temperature, vapour_pressure, verdict  # noqa: E402


def water_cases(n, rng):
    for _ in range(n):
        t = rng.uniform(1, 200)
        pv = vapour_pressure(t)
        p1 = rng.uniform(pv * 1.05 + 20, max(pv * 1.05 + 40, 2500))
        dp = rng.uniform(0.01, 0.95) * (p1 - pv)
        if rng.random() < 0.3:  # past the limit of most valves: choked
            dp = rng.uniform(0.8, 0.999) * p1
        fl = rng.uniform(0.5, 0.95)
        q = math.exp(rng.uniform(math.log(0.5), math.log(500)))
        yield ("water", q, p1, dp, t, fl)


def steam_cases(n, rng):
    for _ in range(n):
        p1 = math.exp(rng.uniform(math.log(110), math.log(3000)))
        p2 = p1 * rng.uniform(0.05, 0.98)
        ts = saturation_temperature(p1)
        t = "sat" if rng.random() < 0.5 else ts + rng.uniform(0.5, 200)
        xt = rng.uniform(0.2, 0.85)
        w = math.exp(rng.uniform(math.log(20), math.log(20000)))
        yield ("steam", w, p1, p2, t, xt)


def line(case):
    kind, flow, p1, third, t, factor = case
    temp = t if t == "sat" else repr(t)
    return f"{kind} {flow!r} {p1!r} {third!r} {temp} {factor!r}\n"


def main():
    driver, n, seed = arguments(2000, 2027)
    rng = random.Random(seed)
    cases = list(water_cases(n, rng)) + list(steam_cases(n, rng))
    run = subprocess.run([driver], input="".join(line(c) for c in cases), capture_output=True, text=True,
                         check=True)
    answers = run.stdout.splitlines()
    if len(answers) != len(cases):
        print(f"FAIL: {len(answers)} answers to {len(cases)} cases")
        return 1
    failures = []
    choked = {"water": 0, "steam": 0}
    worst = 0.0
    for case, answer in zip(cases, answers):
        kv_ref, choked_ref, ratio = reference(case)
        fields = answer.split()
        if fields[0] in ("error", "unreadable"):
            failures.append(f"{line(case).strip()}: {answer}")
            continue
        kv = float(fields[0])
        is_choked = fields[1] == "choked"
        choked[case[0]] += is_choked
        off = abs(kv / kv_ref - 1)
        worst = max(worst, off)
        if off > TOLERANCE:
            failures.append(f"{line(case).strip()}: Kv {kv:.4f}, fluids {kv_ref:.4f} ({off:.2%})")
        if is_choked != choked_ref and abs(ratio - 1) > TOLERANCE:
            failures.append(f"{line(case).strip()}: {fields[1]}, fluids choked={choked_ref}")
    return verdict(failures, f"{len(cases)} cases ({choked['water']} water and {choked['steam']} steam choked), "
                             f"largest difference {worst:.3%}, {len(failures)} failures")


if __name__ == "__main__":
    sys.exit(main())
