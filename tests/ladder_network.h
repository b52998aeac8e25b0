// Test helper: the transfer of an L-C ladder between its terminations,
// computed with chain (ABCD) matrices, independently of the program's
// formulas. Used to check that prototypes and listed ladders really have
// the response they claim.
#pragma once

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace chain {

using Complex = std::complex<long double>;
inline constexpr long double kInfinite = std::numeric_limits<long double>::infinity();

struct Element {
    bool series;   // series arm (true) or shunt arm (false)
    bool inductor; // inductor (true) or capacitor (false)
    long double value; // henries or farads
};

struct Network {
    // Source resistance; 0 is an ideal voltage source, kInfinite an ideal current source.
    long double source = 1;
    std::vector<Element> elements; // from the source end
    // Load resistance; 0 is a short, kInfinite an open end.
    long double load = 1;
};

struct Chain {
    Complex a{1}, b{0}, c{0}, d{1};
};

inline Chain times(const Chain& m, const Chain& n) {
    return {m.a * n.a + m.b * n.c, m.a * n.b + m.b * n.d, m.c * n.a + m.d * n.c, m.c * n.b + m.d * n.d};
}

inline Complex impedance(const Element& e, long double omega) {
    Complex jw(0, omega);
    return e.inductor ? jw * e.value : Complex(1) / (jw * e.value);
}

inline Chain chainOf(const Network& net, long double omega) {
    Chain total;
    for (const Element& e : net.elements) {
        Complex z = impedance(e, omega);
        Chain m = e.series ? Chain{1, z, 0, 1} : Chain{1, 0, Complex(1) / z, 1};
        total = times(total, m);
    }
    return total;
}

// The output per unit of input: input is the source EMF (finite source
// resistance) or the source current (ideal current source); output is the
// load voltage, or the load current when the load is a short.
inline Complex transfer(const Network& net, long double omega) {
    Chain t = chainOf(net, omega);
    // Per unit of the output quantity, the input port's voltage and current.
    Complex v1, i1;
    if (net.load == kInfinite) {         // output V2, I2 = 0
        v1 = t.a;
        i1 = t.c;
    } else if (net.load == 0) {          // output I2, V2 = 0
        v1 = t.b;
        i1 = t.d;
    } else {                             // output V2, I2 = V2 / RL
        v1 = t.a + t.b / net.load;
        i1 = t.c + t.d / net.load;
    }
    Complex input = net.source == kInfinite ? i1 : v1 + net.source * i1;
    return Complex(1) / input;
}

// For finite, nonzero resistances at both ends: the power delivered to the
// load relative to the power available from the source, |S21|^2.
inline long double transducerGain(const Network& net, long double omega) {
    long double h = std::abs(transfer(net, omega));
    return 4 * net.source / net.load * h * h;
}

// Ideal responses, as power ratios relative to the pass-band peak.
inline long double butterworthGain(long double w, int n) { return 1 / (1 + std::pow(w, 2 * n)); }

inline long double chebyshevPolynomial(int n, long double w) {
    if (std::fabs(w) <= 1) return std::cos(n * std::acos(w));
    long double t = std::cosh(n * std::acosh(std::fabs(w)));
    return (w < 0 && n % 2) ? -t : t;
}

inline long double chebyshevGain(long double w, int n, long double epsilon) {
    long double t = chebyshevPolynomial(n, w);
    return 1 / (1 + epsilon * epsilon * t * t);
}

} // namespace chain
