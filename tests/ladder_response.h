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

inline Complex impedanceOf(const ladder::Network& n, long double omega) {
    const Complex jw(0, omega);
    if (n.isPart()) return n.kind == ladder::PartKind::Inductor ? jw * static_cast<long double>(n.value)
                                                               : Complex(1) / (jw * static_cast<long double>(n.value));
    Complex sum = 0;
    for (const ladder::Network& child : n.parts) {
        const Complex z = impedanceOf(child, omega);
        sum += n.form == ladder::Network::Form::Series ? z : Complex(1) / z;
    }
    return n.form == ladder::Network::Form::Series ? sum : Complex(1) / sum;
}

inline Complex transfer(const ladder::Ladder& l, long double omega) {
    Complex a = 1, b = 0, c = 0, d = 1;
    for (const ladder::Arm& arm : l.arms) {
        const Complex z = impedanceOf(arm.network, omega);
        if (arm.placement == ladder::Placement::Series) {
            b += a * z;
            d += c * z;
        } else {
            const Complex y = Complex(1) / z;
            a += b * y;
            c += d * y;
        }
    }
    Complex v1, i1; // per unit of the output quantity
    switch (l.load.kind) {
    case ladder::End::Kind::Open: v1 = a; i1 = c; break;
    case ladder::End::Kind::Short: v1 = b; i1 = d; break;
    default: {
        const long double rl = l.load.resistance;
        v1 = a + b / rl;
        i1 = c + d / rl;
    }
    }
    switch (l.source.kind) {
    case ladder::End::Kind::IdealCurrent: return Complex(1) / i1;
    case ladder::End::Kind::Resistance: return Complex(1) / (v1 + static_cast<long double>(l.source.resistance) * i1);
    default: return Complex(1) / v1;
    }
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
