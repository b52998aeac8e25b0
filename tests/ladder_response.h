// Test helper: the response of a ladder::Ladder (plain arms, resonator
// arms, any ends) from chain (ABCD) matrices in long double, independent of
// the synthesis that made it. The transfer is output per unit of input:
// the source EMF (or current, for an ideal current source) to the load
// voltage (or current, into a short).
#pragma once

#include <cmath>
#include <complex>

#include "ladder/ladder.h"

namespace response_check {

using Complex = std::complex<long double>;

// Constant-Q parts: an inductor's impedance jwL (1 - j/Q), a capacitor's
// admittance jwC (1 - j/Q); 0 is lossless.
struct Quality {
    long double inductor = 0, capacitor = 0;
};

inline Complex impedanceOf(const ladder::Network& n, long double omega, const Quality& q = {}) {
    if (n.isPart()) {
        const long double value = n.value;
        if (n.kind == ladder::PartKind::Inductor)
            return Complex(q.inductor > 0 ? omega * value / q.inductor : 0, omega * value);
        return Complex(1) / Complex(q.capacitor > 0 ? omega * value / q.capacitor : 0, omega * value);
    }
    Complex sum = 0;
    for (const ladder::Network& child : n.parts) {
        const Complex z = impedanceOf(child, omega, q);
        sum += n.form == ladder::Network::Form::Series ? z : Complex(1) / z;
    }
    return n.form == ladder::Network::Form::Series ? sum : Complex(1) / sum;
}

struct ChainMatrix {
    Complex a = 1, b = 0, c = 0, d = 1;
};

inline ChainMatrix chainOf(const ladder::Ladder& l, long double omega, const Quality& q = {}) {
    ChainMatrix m;
    for (const ladder::Arm& arm : l.arms) {
        const Complex z = impedanceOf(arm.network, omega, q);
        if (arm.placement == ladder::Placement::Series) {
            m.b += m.a * z;
            m.d += m.c * z;
        } else {
            const Complex y = Complex(1) / z;
            m.a += m.b * y;
            m.c += m.d * y;
        }
    }
    return m;
}

// The input port's voltage and current per unit of the output quantity.
inline void inputPerOutput(const ladder::Ladder& l, const ChainMatrix& m, Complex& v1, Complex& i1) {
    switch (l.load.kind) {
    case ladder::End::Kind::Open: v1 = m.a; i1 = m.c; break;
    case ladder::End::Kind::Short: v1 = m.b; i1 = m.d; break;
    default: {
        const long double rl = l.load.resistance;
        v1 = m.a + m.b / rl;
        i1 = m.c + m.d / rl;
    }
    }
}

inline Complex transfer(const ladder::Ladder& l, long double omega, const Quality& q = {}) {
    Complex v1, i1; // per unit of the output quantity
    inputPerOutput(l, chainOf(l, omega, q), v1, i1);
    switch (l.source.kind) {
    case ladder::End::Kind::IdealCurrent: return Complex(1) / i1;
    case ladder::End::Kind::Resistance: return Complex(1) / (v1 + static_cast<long double>(l.source.resistance) * i1);
    default: return Complex(1) / v1;
    }
}

// The reflection at the resistive end, the other end in place: at the
// source if it has a resistance, otherwise at the load looking back into
// the ideal source; 1 if neither end has one.
inline Complex reflection(const ladder::Ladder& l, long double omega, const Quality& q = {}) {
    const ChainMatrix m = chainOf(l, omega, q);
    if (l.source.kind == ladder::End::Kind::Resistance) {
        Complex v1, i1;
        inputPerOutput(l, m, v1, i1);
        const long double rs = l.source.resistance;
        return (v1 - rs * i1) / (v1 + rs * i1);
    }
    if (l.load.kind != ladder::End::Kind::Resistance) return 1;
    // Zout = (d ZS + b) / (c ZS + a), ZS = 0 or infinite.
    const bool current = l.source.kind == ladder::End::Kind::IdealCurrent;
    const Complex z = current ? m.d / m.c : m.b / m.a;
    const long double rl = l.load.resistance;
    return (z - rl) / (z + rl);
}

// At DC every low-pass ladder here is a plain wire between its ends.
inline long double transferAtDc(const ladder::Ladder& l) {
    const bool currentIn = l.source.kind == ladder::End::Kind::IdealCurrent;
    const long double rs = l.source.kind == ladder::End::Kind::Resistance ? l.source.resistance : 0;
    switch (l.load.kind) {
    case ladder::End::Kind::Open: return currentIn ? INFINITY : 1;
    case ladder::End::Kind::Short: return currentIn ? 1 : 1 / rs;
    default: {
        const long double rl = l.load.resistance;
        return currentIn ? rl : rl / (rs + rl);
    }
    }
}

// |T(w)|^2 / |T(0)|^2 in dB.
inline long double relativeDb(const ladder::Ladder& l, long double omega) {
    return 20 * std::log10(std::abs(transfer(l, omega)) / transferAtDc(l));
}

// Group delay -d(phase)/dw by a central difference of the unwrapped phase.
inline long double groupDelay(const ladder::Ladder& l, long double omega) {
    const long double h = 1e-6L;
    const Complex ratio = transfer(l, omega + h) / transfer(l, omega - h);
    return -std::arg(ratio) / (2 * h);
}

} // namespace response_check
