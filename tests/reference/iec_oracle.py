"""The reference the IEC 60534-2-1 checks compare with: Debian's fluids (the
sizing) and iapws (IAPWS-IF97 properties), turbulent and without reducers
(F_P = 1). Importing it ends the check skipped (77) when either is missing.

A case is (kind, flow, p1, third, t, factor): water as ("water", m³/h, kPa
abs, Δp kPa, °C, F_L), steam as ("steam", kg/h, kPa abs, p2 kPa abs, °C or
"sat", x_T).
"""
import math
import sys

try:
    from fluids.control_valve import size_control_valve_g, size_control_valve_l
    from iapws import IAPWS97
except ImportError as e:
    print(f"SKIP: {e} (apt-get install python3-fluids python3-iapws)")
    sys.exit(77)

TOLERANCE = 0.005
PC = 22.064e6           # Pa, the critical pressure of water
MW = 18.015268          # g/mol, as iapws takes it
R = 8.314462618         # J/(mol K)
RHO_STD = 101325 * MW / 1000 / (R * 273.15)  # what fluids' gas Q is at


def vapour_pressure(t):
    """Water's vapour pressure at t °C, in kPa."""
    return IAPWS97(T=t + 273.15, x=0).P * 1000


def saturation_temperature(p):
    """The temperature of saturated steam at p kPa abs, in °C."""
    return IAPWS97(P=p / 1000, x=1).T - 273.15


def reference(case):
    """The Kv, whether choked, and how far the case is from the limit."""
    kind, flow, p1, third, t, factor = case
    if kind == "water":
        state = IAPWS97(T=t + 273.15, P=p1 / 1000)
        psat = IAPWS97(T=t + 273.15, x=0).P * 1e6
        out = size_control_valve_l(rho=state.rho, Psat=psat, Pc=PC, mu=state.mu, P1=p1 * 1e3,
                                   P2=(p1 - third) * 1e3, Q=flow / 3600, FL=factor, allow_laminar=False,
                                   full_output=True)
        ff = 0.96 - 0.28 * math.sqrt(psat / PC)
        limit = factor ** 2 * (p1 * 1e3 - ff * psat)
        return out["Kv"], out["choked"], third * 1e3 / limit
    state = IAPWS97(P=p1 / 1000, x=1) if t == "sat" else IAPWS97(P=p1 / 1000, T=t + 273.15)
    kappa = state.w ** 2 * state.rho / (p1 * 1e3)
    z = p1 * 1e3 * MW / 1000 / (state.rho * R * state.T)
    out = size_control_valve_g(T=state.T, MW=MW, mu=state.mu, gamma=kappa, Z=z, P1=p1 * 1e3, P2=third * 1e3,
                               Q=flow / 3600 / RHO_STD, xT=factor, allow_laminar=False, full_output=True)
    x = (p1 - third) / p1
    return out["Kv"], out["choked"], x / (kappa / 1.40 * factor)


def arguments(default_count, default_seed):
    """The program under test, how many cases and the random seed, from the command line."""
    count = int(sys.argv[2]) if len(sys.argv) > 2 else default_count
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else default_seed
    return sys.argv[1], count, seed


def verdict(failures, summary):
    """Says the first failures and the summary; the exit status."""
    for f in failures[:20]:
        print("FAIL:", f)
    print(summary)
    return 1 if failures else 0
