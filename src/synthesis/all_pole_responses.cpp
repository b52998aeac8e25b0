// The responses without finite transmission zeros. Butterworth
// |H|^2 = 1 / (1 + x^N); Chebyshev 1 / (1 + eps^2 T_N(w)^2), peak 1, the
// ripple edge or the 3 dB point at 1 rad/s; Bessel (Thomson) from the
// reverse Bessel polynomial, its delay at DC maximally flat, scaled to its
// 3 dB point at 1 rad/s.
#include <string>

#include "synthesis/characteristic.h"

namespace synthesis {

namespace {

Polynomial powerOfX(int n) {
    std::vector<Real> c(n + 1);
    c[n] = 1;
    return Polynomial(std::move(c));
}

// The Chebyshev polynomial T_n(w) by T(k+1) = 2 w T(k) - T(k-1).
Polynomial chebyshevPolynomial(int n) {
    Polynomial previous = Polynomial::constant(1);
    Polynomial current({Real(0), Real(1)});
    if (n == 0) return previous;
    for (int k = 1; k < n; ++k) {
        Polynomial next = Real(2) * timesS(current) - previous;
        previous = std::move(current);
        current = std::move(next);
    }
    return current;
}

// The even polynomial p(w) as a polynomial in x = w^2.
Polynomial evenInX(const Polynomial& p) {
    std::vector<Real> c;
    for (size_t i = 0; i < p.c.size(); i += 2) c.push_back(p.c[i]);
    return Polynomial(std::move(c));
}

} // namespace

Characteristic butterworthCharacteristic(int order) {
    Characteristic c;
    c.g = Polynomial::constant(1) + powerOfX(order);
    c.d = Polynomial::constant(1);
    completeFromMagnitude(c);
    return c;
}

Characteristic chebyshevCharacteristic(int order, const Real& rippleDb, Edge edge) {
    const Real epsilon2 = pow(Real(10), rippleDb / 10) - 1;
    const Polynomial t = chebyshevPolynomial(order);
    Characteristic c;
    c.g = Polynomial::constant(1) + epsilon2 * evenInX(t * t);
    c.d = Polynomial::constant(1);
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
        scaleFrequency(c, cosh(acosh(t3) / order));
    }
    return c;
}

Characteristic besselCharacteristic(int order) {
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
    const Polynomial polynomial(theta);
    const Polynomial magnitude = sToFrequency(polynomial * reflected(polynomial)); // |theta(jw)|^2
    const Real target = 2 * theta[0] * theta[0];
    // |theta(jw)|^2 grows with w; its 3 dB point lies below 2N + 2.
    Real low = 0, high = 2 * n + 2;
    for (int i = 0; i < 200; ++i) {
        const Real mid = (low + high) / 2;
        (magnitude(mid * mid) < target ? low : high) = mid;
    }
    const Real w3 = (low + high) / 2;
    Characteristic c;
    std::vector<Real> e(n + 1);
    for (int k = 0; k <= n; ++k) e[k] = theta[k] * pow(w3, k) / theta[0];
    c.e = Polynomial(std::move(e));
    c.g = sToFrequency(c.e * reflected(c.e));
    c.d = Polynomial::constant(1);
    c.delayAtDc = w3;
    return c;
}

} // namespace synthesis
