#!/usr/bin/python3
"""Ideal responses from scipy.signal's analog prototypes, the outside judge
of the synthesis engine's Bessel and elliptic ladders.

Input lines:  id bessel N
              id elliptic N ripple_db stop|att value
Output lines: id edge attenuation_db delay_at_dc  then one line of dB values
              (20 log10 |H(jw)| / peak) and one line of group delays, both
              at the frequencies of the first input line "grid w1 w2 ...".
Even elliptic orders are the modified form: the classical response of
scipy.signal.ellipap seen through x -> (a x + z^2) / (1 + b x), x = w^2,
z its smallest reflection zero, which sends z to DC and the transmission
zero 1/(k z) to infinity while the ripple edge stays at 1.
"""
import sys
import numpy as np
from scipy import optimize, signal, special


def cd(u, m):
    sn, cn, dn, _ = special.ellipj(u, m)
    return cn / dn


def k_ratio(m):
    """K(k') / K(k) for m = k^2, accurate near both ends."""
    return special.ellipkm1(m) / special.ellipk(m)


def solve_m(target):
    """The m = k^2 with K(k')/K(k) = target (the ratio falls as m grows)."""
    f = lambda t: k_ratio(np.exp(t)) - target
    return np.exp(optimize.brentq(f, -1400, -1e-17, xtol=1e-15, rtol=1e-15, maxiter=500))


def k1_of(n, k):
    # Degree equation: K(k1') / K(k1) = N K(k') / K(k).
    return np.sqrt(solve_m(n * k_ratio(k * k)))


def k_of(n, k1):
    return np.sqrt(solve_m(k_ratio(k1 * k1) / n))


def modified_params(n, k):
    m = k * k
    z = cd((n - 1) * special.ellipk(m) / n, m)
    z2 = z * z
    a = (1 - z2) / (1 - m * z2)
    b = a * m * z2
    edge = np.sqrt((1 / m - z2) * (1 - m * z2)) / (1 - z2)
    return z2, a, b, edge


def elliptic(n, ripple, given, value, w):
    eps2 = 10 ** (ripple / 10) - 1
    even = n % 2 == 0
    if given == "stop":
        if even:
            g = lambda t: modified_params(n, 1 / value + (1 - 1 / value) * t)[3] - value
            k = 1 / value + (1 - 1 / value) * optimize.brentq(g, 1e-15, 1 - 1e-15, xtol=1e-16, rtol=1e-15)
        else:
            k = 1 / value
        k1 = k1_of(n, k)
    else:
        k1 = np.sqrt(eps2 / (10 ** (value / 10) - 1))
        k = k_of(n, k1)
    att = 10 * np.log10(1 + eps2 / (k1 * k1))
    z, p, gain = signal.ellipap(n, ripple, att)
    if even:
        z2, a, b, edge = modified_params(n, k)
        x = w * w
        w = np.sqrt((a * x + z2) / (1 + b * x))
    else:
        edge = 1 / k
    _, h = signal.freqs_zpk(z, p, gain, worN=w)
    return edge, att, 20 * np.log10(np.abs(h)), None


def bessel(n, w):
    z, p, gain = signal.besselap(n, norm="mag")
    _, h = signal.freqs_zpk(z, p, gain, worN=w)
    # Group delay of the poles: sum of -Re p / |jw - p|^2.
    delay = np.array([np.sum(-p.real / ((x - p.imag) ** 2 + p.real ** 2)) for x in w])
    return float(np.sum(-1 / p).real), 20 * np.log10(np.abs(h)), delay


def main():
    lines = open(sys.argv[1]).read().split("\n")
    w = np.array([float(v) for v in lines[0].split()[1:]])
    out = []
    for line in lines[1:]:
        f = line.split()
        if not f:
            continue
        if f[1] == "bessel":
            dc, db, delay = bessel(int(f[2]), w)
            out.append(f"{f[0]} 0 0 {dc:.17g}")
        else:
            edge, att, db, _ = elliptic(int(f[2]), float(f[3]), f[4], float(f[5]), w)
            delay = np.zeros_like(w)
            out.append(f"{f[0]} {edge:.17g} {att:.17g} 0")
        out.append(" ".join(f"{v:.17g}" for v in db))
        out.append(" ".join(f"{v:.17g}" for v in delay))
    open(sys.argv[2], "w").write("\n".join(out) + "\n")


main()
