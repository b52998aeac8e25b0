// The elliptic (Cauer) response from the Jacobi elliptic functions of
// Boost.Math: ripple edge at 1 rad/s, stop-band edge 1/k. With N = 2L + r
// and u(i) = (2i - 1)/N, i = 1..L, the reflection zeros of the classical
// response are z(i) = cd(u(i) K, k), its transmission zeros 1/(k z(i)),
// and the degree equation k1 = k^N prod sn(u(i) K, k)^4 ties the modulus
// k1 = eps / sqrt(10^(As/10) - 1) to the order.
//
// An odd order is the classical response. An even classical response has
// a finite attenuation at infinity and DC in a ripple valley, which a
// passive ladder between equal resistors cannot realise; the modified form
// maps x = w^2 by x -> (a x + z1^2) / (1 + b x), z1 the smallest reflection
// zero: z1 moves to DC, its transmission zero 1/(k z1) to infinity, and the
// ripple edge stays at 1. The ripple and the least stop-band attenuation
// stay; the stop-band edge moves up to the image of 1/k.
#include <cmath>
#include <string>
#include <type_traits>

#include <boost/math/special_functions/ellint_1.hpp>
#include <boost/math/special_functions/jacobi_elliptic.hpp>

#include "synthesis/characteristic.h"

namespace synthesis {

namespace {

// k1 of the order n at the modulus k; the complementary moduli obey the
// same equation, so it also gives k' from k1'.
template <class Real>
Real degreeModulus(int n, const Real& k) {
    const Real quarter = Arithmetic<Real>::completeIntegral(k);
    Real product = pow(k, n);
    for (int i = 1; i <= n / 2; ++i) {
        const Real sn = Arithmetic<Real>::jacobiSn(k, Real(2 * i - 1) * quarter / n);
        product *= sn * sn * sn * sn;
    }
    return product;
}

template <class Real>
Real complement(const Real& k) { return sqrt((1 - k) * (1 + k)); }

template <class Real>
std::vector<Real> classicalReflectionZeros(int n, const Real& k) {
    const Real quarter = Arithmetic<Real>::completeIntegral(k);
    std::vector<Real> zeros;
    for (int i = 1; i <= n / 2; ++i) zeros.push_back(Arithmetic<Real>::jacobiCd(k, Real(2 * i - 1) * quarter / n));
    return zeros; // falling: the last is the smallest
}

// The stop-band edge of the modified even-order response at the modulus k.
template <class Real>
Real modifiedStopEdge(int n, const Real& k) {
    // The smallest classical reflection zero, cd((N - 1) K / N).
    const Real z1 = Arithmetic<Real>::jacobiCd(k, Real(n - 1) * Arithmetic<Real>::completeIntegral(k) / n);
    const Real z2 = z1 * z1, k2 = k * k;
    return sqrt((1 / k2 - z2) * (1 - k2 * z2)) / (1 - z2);
}

// The modulus whose modified response has its stop-band edge at `edge`:
// that edge exceeds 1/k, so k lies above 1/edge, and it falls towards 1 as
// k grows to 1. Regula falsi with the Illinois halving keeps the bracket
// and converges superlinearly; each step costs a complete integral and the
// Jacobi functions, so bisection to 50 digits would cost ten times more.
template <class Real>
Real modulusInBracket(int n, const Real& edge, Real low, Real high, Real fLow, Real fHigh) {
    int side = 0;
    for (int i = 0; i < 200 && high - low > low * Arithmetic<Real>::modulusStep(); ++i) {
        const Real k = (low * fHigh - high * fLow) / (fHigh - fLow);
        const Real f = modifiedStopEdge(n, k) - edge;
        if (f == 0) return k;
        if (f > 0) {
            low = k;
            fLow = f;
            if (side == 1) fHigh /= 2;
            side = 1;
        } else {
            high = k;
            fHigh = f;
            if (side == -1) fLow /= 2;
            side = -1;
        }
    }
    return (low + high) / 2;
}

template <class Real>
Real modulusForModifiedEdge(int n, const Real& edge) {
    if constexpr (!std::is_same_v<Real, WideReal> && !std::is_same_v<Real, double>) {
        // libqd's arithmetics search only a bracket around the modulus found
        // in the next narrower arithmetic (1e-12 around the double one for
        // double-double, 1e-28 around that for quad-double), where it holds.
        Real guess, width;
        if constexpr (std::is_same_v<Real, QuadDoubleReal>) {
            guess = Real(modulusForModifiedEdge(n, FastReal(to_dd_real(edge))));
            width = Real(1e-28);
        } else {
            guess = Real(modulusForModifiedEdge(n, Arithmetic<Real>::toDouble(edge)));
            width = Real(1e-12);
        }
        const Real low = guess * (1 - width), high = guess * (1 + width);
        if (low > 1 / edge && high < 1) {
            const Real fLow = modifiedStopEdge(n, low) - edge, fHigh = modifiedStopEdge(n, high) - edge;
            if (fLow > 0 && fHigh < 0) return modulusInBracket(n, edge, low, high, fLow, fHigh);
        }
    }
    const Real low = 1 / edge, high = 1 - Arithmetic<Real>::zeroRoot();
    return modulusInBracket(n, edge, low, high, Real(modifiedStopEdge(n, low) - edge),
                            Real(modifiedStopEdge(n, high) - edge));
}

// The modulus k of the response and its least stop-band attenuation.
template <class Real>
struct Moduli {
    Real k;
    Real attenuationDb;
};

template <class Real>
Moduli<Real> moduliOf(const ResponseRequest& request) {
    const int n = request.order;
    if (!(request.rippleDb > 0 && request.rippleDb <= kMaxRippleDb))
        throw RangeError("the pass-band ripple must be above 0 and at most " + std::to_string(int(kMaxRippleDb)) +
                         " dB");
    const Real epsilon2 = pow(Real(10), Real(request.rippleDb) / 10) - 1;
    Real k;
    if (request.stopEdge) {
        if (!(*request.stopEdge > 1)) throw RangeError("the stop-band edge must lie above the pass-band edge");
        k = n % 2 == 0 ? modulusForModifiedEdge(n, Real(*request.stopEdge)) : Real(1 / Real(*request.stopEdge));
    } else if (request.attenuationDb) {
        if (!(*request.attenuationDb > request.rippleDb))
            throw RangeError("the stop-band attenuation must exceed the pass-band ripple");
        if (*request.attenuationDb > kMaxAttenuationDb)
            throw RangeError("the stop-band attenuation must be at most " + std::to_string(int(kMaxAttenuationDb)) +
                             " dB");
        const Real k1 = sqrt(epsilon2 / (pow(Real(10), Real(*request.attenuationDb) / 10) - 1));
        k = complement(degreeModulus(n, complement(k1)));
    } else {
        throw RangeError("an elliptic response needs the stop-band edge or the attenuation");
    }
    if (!(k > 0 && k < 1)) throw SynthesisError("no elliptic response of this order meets the stop band");
    return {k, 10 * log10(1 + epsilon2 / pow(degreeModulus(n, k), 2))};
}

} // namespace

template <class Real>
Real ellipticAttenuation(const ResponseRequest& request) {
    return moduliOf<Real>(request).attenuationDb;
}

template <class Real>
Characteristic<Real> ellipticCharacteristic(const ResponseRequest& request) {
    const int n = request.order;
    const Real epsilon2 = pow(Real(10), Real(request.rippleDb) / 10) - 1;
    const bool even = n % 2 == 0;
    const Moduli<Real> moduli = moduliOf<Real>(request);
    if (moduli.attenuationDb > kMaxAttenuationDb)
        throw RangeError("this stop-band edge gives " +
                         std::to_string(static_cast<long>(Arithmetic<Real>::toDouble(moduli.attenuationDb))) +
                         " dB, more than the " + std::to_string(int(kMaxAttenuationDb)) + " dB the synthesis holds");
    const Real k = moduli.k;
    const Real k2 = k * k;
    const std::vector<Real> z = classicalReflectionZeros(n, k);

    // Reflection zeros (besides DC) and transmission zeros in x = w^2; the
    // characteristic is R^2 = C x^q prod (x - X)^2 / prod (1 - x / Xp)^2.
    std::vector<Real> reflection, transmission;
    int q = 1;
    Characteristic<Real> c;
    if (!even) {
        for (const Real& zi : z) {
            reflection.push_back(zi * zi);
            transmission.push_back(1 / (k2 * zi * zi));
        }
        c.stopEdge = 1 / k;
    } else {
        q = 2;
        const Real m2 = z.back() * z.back();
        const Real a = (1 - m2) / (1 - k2 * m2);
        const Real b = a * k2 * m2;
        for (size_t i = 0; i + 1 < z.size(); ++i) {
            const Real zi2 = z[i] * z[i];
            reflection.push_back((zi2 - m2) / (a - b * zi2));
            transmission.push_back((1 - k2 * zi2 * m2) / (k2 * zi2 * a - b));
        }
        c.stopEdge = modifiedStopEdge(n, k);
    }
    c.attenuationDb = moduli.attenuationDb;

    Polynomial<Real> d = Polynomial<Real>::constant(1);
    for (const Real& xp : transmission) {
        d = d * Polynomial<Real>(std::vector<Real>{Real(1), Real(-1 / xp)});
        c.zeros.push_back(sqrt(xp));
    }
    std::vector<Real> monomial(q + 1);
    monomial[q] = 1;
    Polynomial<Real> numerator(monomial);
    for (const Real& x : reflection) {
        const Polynomial<Real> factor(std::vector<Real>{Real(-x), Real(1)});
        numerator = numerator * factor * factor;
    }
    // |R(1)| = 1: the ripple edge.
    const Real scale = epsilon2 * d(1) * d(1) / numerator(1);
    c.d = d;
    c.g = d * d + scale * numerator;
    EllipticPoles poles;
    poles.order = n;
    poles.k = Arithmetic<Real>::toDouble(k);
    poles.epsilon2 = Arithmetic<Real>::toDouble(epsilon2);
    if (even) {
        poles.modified = true;
        poles.m2 = Arithmetic<Real>::toDouble(Real(z.back() * z.back()));
        poles.a = Arithmetic<Real>::toDouble(Real((1 - z.back() * z.back()) / (1 - k2 * z.back() * z.back())));
        poles.b = poles.a * poles.k * poles.k * poles.m2;
    }
    c.ellipticPoles = poles;
    c.reflectionAtDc = q;
    c.reflection = reflection;
    completeFromMagnitude(c);
    return c;
}

// The poles of the classical response are s = j cd((u_i - j v0) K, k),
// u_i = (2i - 1)/N, i = 1..N, with v0 K = F(atan(1/eps), k1') K / (N K1):
// there cd(N u K1, k1) = +-j/eps, so 1 + eps^2 R^2 = 0. cd(a - jb) by the
// addition theorems with Jacobi's imaginary transformation:
// (c1 c2 + j s1 d1 s2 d2) / (d1 d2 c2 + j k^2 s1 c1 s2), the 1s of (a, k),
// the 2s of (b, k'). x = -s^2 = w^2; the modified form maps it back.
std::vector<std::complex<double>> ellipticRootEstimates(const EllipticPoles& e, double epsilon2) {
    // In doubles throughout: estimates need no long double, and its x87
    // steps cost more.
    using Doubles = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
    std::vector<std::complex<double>> x;
    const int n = e.order;
    const double k = e.k;
    if (!(n >= 2 && k > 0 && k < 1 && epsilon2 > 0)) return x;
    try {
        const double kc = std::sqrt((1 - k) * (1 + k));
        const double quarter = boost::math::ellint_1(k, Doubles());
        double k1 = std::pow(k, n);
        for (int i = 1; i <= n / 2; ++i) {
            const double sn = boost::math::jacobi_sn(k, (2 * i - 1) * quarter / n, Doubles());
            k1 *= sn * sn * sn * sn;
        }
        if (!(k1 > 0 && k1 < 1)) return x;
        const double k1c = std::sqrt((1 - k1) * (1 + k1));
        const double b = boost::math::ellint_1(k1c, std::atan(1 / std::sqrt(epsilon2)), Doubles()) * quarter /
                         (n * boost::math::ellint_1(k1, Doubles()));
        double c2 = 0, d2 = 0;
        const double s2 = boost::math::jacobi_elliptic(kc, b, &c2, &d2, Doubles());
        for (int i = 1; i <= n; ++i) {
            double c1 = 0, d1 = 0;
            const double s1 = boost::math::jacobi_elliptic(k, (2 * i - 1) * quarter / n, &c1, &d1, Doubles());
            const std::complex<double> w = std::complex<double>(c1 * c2, s1 * d1 * s2 * d2) /
                                           std::complex<double>(d1 * d2 * c2, k * k * s1 * c1 * s2);
            const std::complex<double> xc = w * w;
            x.push_back(e.modified ? (xc - e.m2) / (e.a - e.b * xc) : xc);
        }
    } catch (const std::exception&) {
        x.clear();
    }
    for (const std::complex<double>& v : x)
        if (!std::isfinite(v.real()) || !std::isfinite(v.imag())) return {};
    return x;
}

template Characteristic<WideReal> ellipticCharacteristic<WideReal>(const ResponseRequest&);
template Characteristic<FastReal> ellipticCharacteristic<FastReal>(const ResponseRequest&);
template Characteristic<QuadDoubleReal> ellipticCharacteristic<QuadDoubleReal>(const ResponseRequest&);
template WideReal ellipticAttenuation<WideReal>(const ResponseRequest&);
template FastReal ellipticAttenuation<FastReal>(const ResponseRequest&);

} // namespace synthesis
