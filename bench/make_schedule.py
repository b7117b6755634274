#!/usr/bin/env python3
"""Writes a valve schedule of N rows for kelbrin-batch to standard output.

Half the rows are water sized by flow, a quarter water by heat load and a
quarter steam, each with its units picked at random and plausible figures in
those units. The same N and seed give the same file.

usage: make_schedule.py N [SEED]
"""

import random
import sys

HEADER = "tag,medium,type,method,flow,dp,load,dt,flow_unit,dp_unit,load_unit"

# Factor from the base unit (m3/h, kg/h, psi, kW) to each unit symbol.
WATER_FLOW = {"m3/h": 1.0, "l/s": 1 / 3.6, "l/m": 1000 / 60, "gpm": 4.41}
STEAM_FLOW = {"kg/h": 1.0, "kg/m": 1 / 60, "kg/s": 1 / 3600, "lb/h": 2.2046}
PRESSURE = {"psi": 1.0, "kg/cm2": 0.0703, "kPa": 6.895, "bar": 0.06895}
LOAD = {"kw": 1.0, "kcal/h": 860.0}
WATER_TYPES = ["two-way", "three-way-mixing", "three-way-diverting"]


def figure(value):
    """A figure as someone would type it: at most four significant digits."""
    return f"{value:.4g}"


def pick(rng, units):
    unit = rng.choice(list(units))
    return unit, units[unit]


def row(rng, n):
    kind = rng.random()
    dp_unit, dp_factor = pick(rng, PRESSURE)
    if kind < 0.5:
        flow_unit, flow_factor = pick(rng, WATER_FLOW)
        return [f"W{n}", "water", rng.choice(WATER_TYPES), "flow",
                figure(rng.uniform(0.3, 60) * flow_factor), figure(rng.uniform(1, 20) * dp_factor),
                "", "", flow_unit, dp_unit, ""]
    if kind < 0.75:
        flow_unit, _ = pick(rng, WATER_FLOW)
        load_unit, load_factor = pick(rng, LOAD)
        return [f"L{n}", "water", rng.choice(WATER_TYPES), "load", "",
                figure(rng.uniform(1, 20) * dp_factor), figure(rng.uniform(5, 400) * load_factor),
                figure(rng.uniform(5, 20)), flow_unit, dp_unit, load_unit]
    flow_unit, flow_factor = pick(rng, STEAM_FLOW)
    return [f"S{n}", "steam", "two-way", "flow",
            figure(rng.uniform(20, 2000) * flow_factor), figure(rng.uniform(5, 120) * dp_factor),
            "", "", flow_unit, dp_unit, ""]


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[-1])
    count = int(sys.argv[1])
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) == 3 else 6)
    out = sys.stdout
    out.write(HEADER + "\n")
    for n in range(1, count + 1):
        out.write(",".join(row(rng, n)) + "\n")


if __name__ == "__main__":
    main()
