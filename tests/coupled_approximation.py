#!/usr/bin/python3
"""The outside judge of the approximation figures of coupled band-pass
ladders: the ideal response from the prototype's own definition (its
g-values and resistance ratio as a low-pass ladder at the band-pass
variable), the ladder by a chain product of its parts, both written here,
compared on a grid of its own with scipy's bounded search and root finder.

Input: one design json per line (as `lcladder design --format json` writes
it, on one line). Output: one line per variant: the deviation in dB and
the two edge errors. The script checks its own reading of the prototype on
the closed forms it knows (Butterworth and Chebyshev between equal ends)
and stops with a message if they disagree.
"""
import json
import sys

import numpy as np
from scipy import optimize


def network_z(n, w):
    if "kind" in n and "parts" not in n:
        return 1j * w * n["value"] if n["kind"] == "L" else 1 / (1j * w * n["value"])
    zs = [network_z(p, w) for p in n["parts"]]
    if n["combination"] == "series":
        return sum(zs)
    return 1 / sum(1 / z for z in zs)


def chain_loss(arms, rs, rl, w):
    """-20 log10 |S21| of arms (placement, impedance function) between rs and rl."""
    a, b, c, d = 1 + 0j * w, 0j * w, 0j * w, 1 + 0j * w
    for placement, z in arms:
        zw = z(w)
        if placement == "series":
            a, b, c, d = a, a * zw + b, c, c * zw + d
        else:
            y = 1 / zw
            a, b, c, d = a + b * y, b, c + d * y, d
    s21 = 2 * np.sqrt(rs * rl) / (a * rl + b + c * rs * rl + d * rs)
    return -20 * np.log10(np.abs(s21))


def prototype_loss(g, ratio):
    """The ideal low-pass: source 1 ohm, g1 a series inductor, alternating, load `ratio` ohms."""
    arms = []
    for k, value in enumerate(g):
        if k % 2 == 0:
            arms.append(("series", lambda w, v=value: 1j * w * v))
        else:
            arms.append(("shunt", lambda w, v=value: 1 / (1j * w * v)))
    return lambda x: chain_loss(arms, 1.0, ratio, np.abs(x) + 1e-300)


def element_z(e):
    return lambda w: network_z(e if "parts" in e else {"kind": e["kind"], "value": e["value"]}, w)


def check_prototype(design, ideal):
    n = design["design"]["order"]
    if design["design"]["rs"] != design["design"]["rl"]:
        return
    xs = np.linspace(0, 3, 61)
    response = design["design"]["response"]
    if response == "butterworth":
        want = 10 * np.log10(1 + xs ** (2 * n))
    elif response == "chebyshev" and design["design"]["edge"] == "ripple" and n % 2 == 1:
        eps2 = 10 ** (design["design"]["ripple_db"] / 10) - 1
        t = np.where(xs <= 1, np.cos(n * np.arccos(np.minimum(xs, 1))), np.cosh(n * np.arccosh(np.maximum(xs, 1))))
        want = 10 * np.log10(1 + eps2 * t * t)
    else:
        return
    got = ideal(xs)
    if np.max(np.abs(got - want)) > 1e-4:
        sys.exit("the prototype reading disagrees with the closed form: %g dB" % np.max(np.abs(got - want)))


def figures(design, variant):
    s = design["design"]
    f0, bw, f1, f2 = s["f0"], s["bw"], s["f1"], s["f2"]
    ratio = design["prototype"]["resistance_ratio"]
    ideal = prototype_loss(design["prototype"]["g"], ratio[0] if ratio else 1.0)
    check_prototype(design, ideal)
    rs = variant["source"]["resistance"]
    rl = variant["load"]["resistance"]
    arms = [(e["placement"], element_z(e)) for e in variant["elements"]]
    freq = lambda x: x * bw / 2 + np.sqrt((x * bw / 2) ** 2 + f0 * f0)
    band_x = lambda f: (f / f0 - f0 / f) * f0 / bw
    ladder = lambda f: chain_loss(arms, rs, rl, 2 * np.pi * f)
    dev = lambda x: np.abs(ladder(freq(x)) - ideal(band_x(freq(x))))
    xs = np.linspace(-1, 1, 20001)
    ds = dev(xs)
    i = int(np.argmax(ds))
    best = ds[i]
    if 0 < i < len(xs) - 1:
        r = optimize.minimize_scalar(lambda x: -dev(x), bounds=(xs[i - 1], xs[i + 1]), method="bounded",
                                     options={"xatol": 1e-12})
        best = max(best, -r.fun)
    level = ideal(1.0)
    edges = []
    for sign, asked in ((-1, f1), (1, f2)):
        grid = np.linspace(6, 0, 24001)
        excess = lambda x: ladder(freq(sign * x)) - level
        inside = np.nonzero(excess(grid) <= 0)[0]
        edge = freq(sign * 6)
        if len(inside) and inside[0] > 0:
            k = inside[0]
            edge = freq(sign * optimize.brentq(excess, grid[k], grid[k - 1], xtol=1e-15, rtol=1e-14))
        edges.append((edge - asked) / bw)
    return best, edges[0], edges[1]


def main():
    for line in sys.stdin:
        if not line.strip():
            continue
        design = json.loads(line)
        for variant in design["variants"]:
            d, e1, e2 = figures(design, variant)
            print("%.12g %.12g %.12g" % (d, e1, e2))


main()
