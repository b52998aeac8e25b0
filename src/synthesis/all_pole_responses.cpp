// The responses without finite transmission zeros. Gaussian
// |H|^2 = 1 / sum_(k=0..N) (a x)^k / k!, the series of exp(a x) cut at
// order N, a putting its 3 dB point at 1 rad/s. Butterworth
// |H|^2 = 1 / (1 + x^N); Chebyshev 1 / (1 + eps^2 T_N(w)^2), peak 1, the
// ripple edge or the 3 dB point at 1 rad/s; Bessel (Thomson) from the
// reverse Bessel polynomial, its delay at DC maximally flat, scaled to its
// 3 dB point at 1 rad/s.
#include <limits>
#include <string>

#include "synthesis/characteristic.h"

namespace synthesis {

namespace {

template <class Real>
Polynomial<Real> powerOfX(int n) {
    std::vector<Real> c(n + 1);
    c[n] = 1;
    return Polynomial<Real>(std::move(c));
}

// The Chebyshev polynomial T_n(w) by T(k+1) = 2 w T(k) - T(k-1).
template <class Real>
Polynomial<Real> chebyshevPolynomial(int n) {
    Polynomial<Real> previous = Polynomial<Real>::constant(1);
    Polynomial<Real> current(std::vector<Real>{Real(0), Real(1)});
    if (n == 0) return previous;
    for (int k = 1; k < n; ++k) {
        Polynomial<Real> next = Real(2) * timesS(current) - previous;
        previous = std::move(current);
        current = std::move(next);
    }
    return current;
}

// The even polynomial p(w) as a polynomial in x = w^2.
template <class Real>
Polynomial<Real> evenInX(const Polynomial<Real>& p) {
    std::vector<Real> c;
    for (size_t i = 0; i < p.c.size(); i += 2) c.push_back(p.c[i]);
    return Polynomial<Real>(std::move(c));
}

} // namespace

template <class Real>
Characteristic<Real> butterworthCharacteristic(int order) {
    Characteristic<Real> c;
    c.g = Polynomial<Real>::constant(1) + powerOfX<Real>(order);
    c.d = Polynomial<Real>::constant(1);
    c.reflectionAtDc = order;
    completeFromMagnitude(c);
    return c;
}

template <class Real>
Characteristic<Real> chebyshevCharacteristic(int order, const Real& rippleDb, Edge edge) {
    const Real epsilon2 = pow(Real(10), rippleDb / 10) - 1;
    const Polynomial<Real> t = chebyshevPolynomial<Real>(order);
    Characteristic<Real> c;
    c.g = Polynomial<Real>::constant(1) + epsilon2 * evenInX(t * t);
    c.d = Polynomial<Real>::constant(1);
    // T_N vanishes at cos((2i - 1) pi / 2N), and at DC for an odd order.
    c.reflectionAtDc = order % 2;
    for (int i = 1; i <= order / 2; ++i) {
        const Real w = cos(Real(2 * i - 1) * Arithmetic<Real>::pi() / (2 * order));
        c.reflection.push_back(w * w);
    }
    completeFromMagnitude(c);
    if (edge != Edge::Ripple) {
        // 3 dB below the DC level, as the calculator's conversion has it:
        // 1 + eps^2 T^2 = 2 for odd orders (DC at a ripple peak), 2 (1 + eps^2)
        // for even orders (DC in a ripple valley); or 3.01 dB below the peak
        // at any order.
        const Real level = edge == Edge::ThreeDbPeak ? pow(Real(10), Real(0.301))
                           : order % 2                ? Real(2)
                                                      : 2 * (1 + epsilon2);
        const Real t3 = sqrt((level - 1) / epsilon2);
        if (!(t3 >= 1))
            throw RangeError("the 3 dB point lies inside the ripple band: the ripple must be at most 3.0103 dB");
        scaleFrequency(c, Real(cosh(acosh(t3) / order)));
    }
    return c;
}

template <class Real>
Characteristic<Real> besselCharacteristic(int order) {
    // theta_N(s) = sum (2N - k)! / (2^(N - k) k! (N - k)!) s^k, delay 1 at DC.
    const int n = order;
    std::vector<Real> theta(n + 1);
    for (int k = 0; k <= n; ++k) {
        Real v = 1;
        for (int i = n - k + 1; i <= 2 * n - k; ++i) v *= i; // (2N - k)! / (N - k)!
        for (int i = 2; i <= k; ++i) v /= i;
        v /= pow(Real(2), n - k);
        theta[k] = v;
    }
    const Polynomial<Real> polynomial(theta);
    const Polynomial<Real> magnitude = sToFrequency(polynomial * reflected(polynomial)); // |theta(jw)|^2
    const Real target = 2 * theta[0] * theta[0];
    // |theta(jw)|^2 grows with w; its 3 dB point lies below 2N + 2.
    // Bisection to a few digits, then Newton's step, which converges
    // quadratically there (the magnitude is steep at its 3 dB point).
    Real low = 0, high = 2 * n + 2;
    for (int i = 0; i < 24; ++i) {
        const Real mid = (low + high) / 2;
        (magnitude(mid * mid) < target ? low : high) = mid;
    }
    const Polynomial<Real> slope = magnitude.derivative();
    Real w3 = (low + high) / 2;
    for (int i = 0; i < 12; ++i) {
        const Real x = w3 * w3;
        const Real step = (magnitude(x) - target) / (2 * w3 * slope(x));
        w3 -= step;
        if (abs(step) <= w3 * Real(std::numeric_limits<Real>::epsilon()) * 4) break;
    }
    if (!(abs(w3 - (low + high) / 2) <= high - low)) throw SynthesisError("the 3 dB point of the Bessel response was not found");
    Characteristic<Real> c;
    std::vector<Real> e(n + 1);
    for (int k = 0; k <= n; ++k) e[k] = theta[k] * pow(w3, k) / theta[0];
    c.e = Polynomial<Real>(std::move(e));
    c.g = sToFrequency(c.e * reflected(c.e));
    c.d = Polynomial<Real>::constant(1);
    c.delayAtDc = w3;
    return c;
}

template <class Real>
Characteristic<Real> gaussianCharacteristic(int order) {
    // sum a^k / k! = 2 grows with a from 1 at a = 0; the whole series would
    // give a = ln 2, and each cut term moves a up from there. Newton's step
    // from ln 2 converges from below the root, the sum being convex.
    auto series = [order](const Real& a, Real& slope) {
        Real sum = 1, term = 1;
        slope = Real(0);
        for (int k = 1; k <= order; ++k) {
            slope += term; // d/da a^k / k! = a^(k-1) / (k-1)!
            term = term * a / k;
            sum += term;
        }
        return sum;
    };
    Real a = log(Real(2));
    for (int i = 0; i < 100; ++i) {
        Real slope;
        const Real step = (series(a, slope) - 2) / slope;
        a -= step;
        if (abs(step) <= a * Real(std::numeric_limits<Real>::epsilon()) * 4) break;
    }
    std::vector<Real> g(order + 1);
    g[0] = 1;
    for (int k = 1; k <= order; ++k) g[k] = g[k - 1] * a / k;
    Characteristic<Real> c;
    c.g = Polynomial<Real>(std::move(g));
    c.d = Polynomial<Real>::constant(1);
    completeFromMagnitude(c);
    return c;
}

template Characteristic<WideReal> butterworthCharacteristic<WideReal>(int);
template Characteristic<WideReal> gaussianCharacteristic<WideReal>(int);
template Characteristic<FastReal> gaussianCharacteristic<FastReal>(int);
template Characteristic<QuadDoubleReal> gaussianCharacteristic<QuadDoubleReal>(int);
template Characteristic<FastReal> butterworthCharacteristic<FastReal>(int);
template Characteristic<QuadDoubleReal> butterworthCharacteristic<QuadDoubleReal>(int);
template Characteristic<WideReal> chebyshevCharacteristic<WideReal>(int, const WideReal&, Edge);
template Characteristic<FastReal> chebyshevCharacteristic<FastReal>(int, const FastReal&, Edge);
template Characteristic<QuadDoubleReal> chebyshevCharacteristic<QuadDoubleReal>(int, const QuadDoubleReal&, Edge);
template Characteristic<WideReal> besselCharacteristic<WideReal>(int);
template Characteristic<FastReal> besselCharacteristic<FastReal>(int);
template Characteristic<QuadDoubleReal> besselCharacteristic<QuadDoubleReal>(int);

} // namespace synthesis
