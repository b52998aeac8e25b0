// The arithmetics of the ladder synthesis. The wide one, reals and complex
// numbers of 100 decimal digits, is the reference: the removals from
// infinity lose digits to the spread of the coefficients, some 15 at order
// 12 and more than 25 at Bessel order 16, where 50 digits no longer realise
// the ladder; 100 leave every element of order 20 exact beyond a double. The fast ones are
// libqd's double-double (about 32 digits in hardware doubles) and
// quad-double (about 64); their results are kept only where their own
// residues show the digits (see ladder_synthesis.cpp), the wide one does
// the rest.
#pragma once

#include <cmath>
#include <complex>

#include <boost/math/special_functions/ellint_1.hpp>
#include <boost/math/special_functions/jacobi_elliptic.hpp>
#include <boost/math/constants/constants.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_complex.hpp>
#include <qd/dd_real.h>
#include <qd/qd_real.h>

namespace synthesis {

namespace mp = boost::multiprecision;
using WideReal = mp::number<mp::cpp_bin_float<100>, mp::et_off>;
using WideComplex = mp::number<mp::complex_adaptor<mp::cpp_bin_float<100>>, mp::et_off>;
using FastReal = dd_real;
using FastComplex = std::complex<dd_real>;
// The middle arithmetic, libqd's quad-double (about 64 digits in four
// doubles), where the fast one has not kept the digits.
using QuadDoubleReal = qd_real;
using QuadDoubleComplex = std::complex<qd_real>;

// What the synthesis needs of an arithmetic besides its operators: its
// complex type, its constants, and the thresholds below which a value is
// the rounding of its digits. The wide thresholds are those of the earlier
// 50-digit reference (conservative at 100); libqd's keep the same place
// relative to their epsilon (4.9e-32 and 1.2e-63 against 1e-50).
template <class Real>
struct Arithmetic;

template <>
struct Arithmetic<WideReal> {
    using Complex = WideComplex;
    static const WideReal& pi() {
        static const WideReal v = boost::math::constants::pi<WideReal>();
        return v;
    }
    // A root in x this close to zero is the root at DC.
    static const WideReal& zeroRoot() {
        static const WideReal v("1e-40");
        return v;
    }
    // A coefficient this small against the polynomial's largest is zero.
    static const WideReal& zeroCoefficient() { return zeroRoot(); }
    // The cancelled term of a removed pole at infinity.
    static const WideReal& cancelled() {
        static const WideReal v("1e-25");
        return v;
    }
    // A reflection zero this close to the axis (relative) lies on it.
    static const WideReal& onAxis() {
        static const WideReal v("1e-18");
        return v;
    }
    // The bracket of an elliptic modulus found by search is this narrow, relative.
    static const WideReal& modulusStep() {
        static const WideReal v("1e-45");
        return v;
    }
    static double toDouble(const WideReal& x) { return static_cast<double>(x); }
    static bool isFinite(const WideReal& x) { return mp::isfinite(x); }
    static WideReal completeIntegral(const WideReal& k) { return boost::math::ellint_1(k); }
    static WideReal jacobiSn(const WideReal& k, const WideReal& u) { return boost::math::jacobi_sn(k, u); }
    static WideReal jacobiCd(const WideReal& k, const WideReal& u) { return boost::math::jacobi_cd(k, u); }
};

// libqd's types: double-double and quad-double share their functions.
template <class Q>
struct QdArithmetic {
    using Complex = std::complex<Q>;
    static Q pi() { return Q::_pi; }
    // Thresholds relative to epsilon: those of the wide arithmetic
    // (1e-40, 1e-25, 1e-18, 1e-45 against its 1e-50) at the same places.
    static Q scaled(double wideExponent) { return Q(std::pow(Q::_eps, wideExponent / -50)); }
    static Q zeroRoot() { return scaled(-40); }
    static Q zeroCoefficient() { return scaled(-40); }
    static Q cancelled() { return scaled(-25); }
    static Q onAxis() { return scaled(-18); }
    static Q modulusStep() { return Q(Q::_eps * 16); }
    static double toDouble(const Q& x) { return to_double(x); }
    static bool isFinite(const Q& x) { return x.isfinite() && std::isfinite(x.x[1]); }
    // The descending Landen (AGM) scale of a modulus: a_n and c_n from
    // a_0 = 1, b_0 = k', c_0 = k. The synthesis asks for many functions of
    // one modulus in turn, so the last scale is kept (per thread).
    struct Scale {
        Q k = -1;
        Q a[40], c[40];
        int n = 0;
        // The descending Landen moduli k_1, k_2, ... (each about the square
        // of the last over 4), down to where sn is the sine to the epsilon.
        Q landen[40];
        int levels = -1; // none: k' is zero to the rounding
    };
    static const Scale& scaleOf(const Q& k) {
        thread_local Scale s;
        if (s.k == k) return s;
        s.k = k;
        s.a[0] = 1;
        s.c[0] = k;
        // libqd reports a negative square root on standard error: a modulus
        // within rounding of 1 has k' = 0.
        const Q square = (1 - k) * (1 + k);
        Q b = square > 0 ? Q(sqrt(square)) : Q(0);
        int n = 0;
        while (n < 38 && abs(s.c[n]) > s.a[n] * (Q::_eps * 4)) {
            s.a[n + 1] = (s.a[n] + b) / 2;
            s.c[n + 1] = (s.a[n] - b) / 2;
            b = sqrt(s.a[n] * b);
            ++n;
        }
        s.n = n;
        // k_(i+1) = (1 - k_i') / (1 + k_i') = k_i^2 / (1 + k_i')^2, and
        // k_(i+1)' = 2 sqrt(k_i') / (1 + k_i'), free of cancellation.
        Q modulus = k, complementary = square > 0 ? Q(sqrt(square)) : Q(0);
        s.levels = complementary > 0 ? 0 : -1;
        while (s.levels >= 0 && s.levels < 38 && modulus > Q::_eps) {
            const Q rise = 1 + complementary;
            modulus = sqr(modulus / rise);
            complementary = 2 * sqrt(complementary) / rise;
            s.landen[s.levels++] = modulus;
        }
        if (s.levels == 38) s.levels = -1;
        return s;
    }
    // K(k) = pi / (2 AGM(1, k')).
    static Q completeIntegral(const Q& k) {
        const Scale& s = scaleOf(k);
        return pi() / (2 * s.a[s.n]);
    }
    // sn, cn and dn: phi_N = 2^N a_N u, then
    // phi_(n-1) = (phi_n + asin(c_n sin(phi_n) / a_n)) / 2.
    struct Jacobi {
        Q sn, cn, dn;
    };
    static Jacobi jacobi(const Q& k, const Q& u) {
        const Scale& s = scaleOf(k);
        const int n = s.n;
        Q phi = ldexp(s.a[n] * u, n), previous = phi;
        for (int i = n; i > 0; --i) {
            previous = phi;
            phi = (phi + asin(s.c[i] * sin(phi) / s.a[i])) / 2;
        }
        const Q sine = sin(phi), cosine = cos(phi);
        return {sine, cosine, n > 0 ? Q(cosine / cos(previous - phi)) : Q(1)};
    }
    // sn by the descending Landen transformation: sn(u, k) = (1 + k_1)
    // sn(v, k_1) / (1 + k_1 sn(v, k_1)^2), v = u / (1 + k_1), down to a
    // modulus where sn is the sine: one sine, no inverse ones.
    static Q landenSn(const Scale& s, const Q& u) {
        Q v = u;
        for (int i = 0; i < s.levels; ++i) v /= 1 + s.landen[i];
        Q sn = sin(v);
        for (int i = s.levels - 1; i >= 0; --i) sn = (1 + s.landen[i]) * sn / (1 + s.landen[i] * sqr(sn));
        return sn;
    }
    static Q jacobiSn(const Q& k, const Q& u) {
        const Scale& s = scaleOf(k);
        return s.levels >= 0 ? landenSn(s, u) : jacobi(k, u).sn;
    }
    // cd(u) = sn(u + K) = sn(K - u).
    static Q jacobiCd(const Q& k, const Q& u) {
        const Scale& s = scaleOf(k);
        if (s.levels >= 0) return landenSn(s, pi() / (2 * s.a[s.n]) - u);
        const Jacobi j = jacobi(k, u);
        return j.cn / j.dn;
    }
};

template <>
struct Arithmetic<FastReal> : QdArithmetic<FastReal> {};
template <>
struct Arithmetic<QuadDoubleReal> : QdArithmetic<QuadDoubleReal> {};

// Plain doubles: the first estimates of the roots and of an elliptic
// modulus that the others refine.
template <>
struct Arithmetic<double> {
    using Complex = std::complex<double>;
    static double pi() { return 3.141592653589793; }
    static double toDouble(double x) { return x; }
    static bool isFinite(double x) { return std::isfinite(x); }
    static double zeroRoot() { return 1e-15; }
    static double modulusStep() { return 1e-14; }
    // K by the AGM, cd(u) = sn(K - u) by the descending Landen
    // transformation, as libqd's arithmetics do.
    static double completeIntegral(double k) {
        double a = 1, b = std::sqrt((1 - k) * (1 + k));
        for (int i = 0; i < 12 && a - b > 1e-16 * a; ++i) {
            const double mean = (a + b) / 2;
            b = std::sqrt(a * b);
            a = mean;
        }
        return pi() / (a + b);
    }
    static double jacobiCd(double k, double u) {
        double moduli[16];
        int levels = 0;
        double modulus = k, complementary = std::sqrt((1 - k) * (1 + k));
        while (levels < 16 && modulus > 1e-17 && complementary > 0) {
            const double rise = 1 + complementary;
            modulus = (modulus / rise) * (modulus / rise);
            complementary = 2 * std::sqrt(complementary) / rise;
            moduli[levels++] = modulus;
        }
        double v = completeIntegral(k) - u;
        for (int i = 0; i < levels; ++i) v /= 1 + moduli[i];
        double sn = std::sin(v);
        for (int i = levels - 1; i >= 0; --i) sn = (1 + moduli[i]) * sn / (1 + moduli[i] * sn * sn);
        return sn;
    }
};

template <class Real>
using ComplexOf = typename Arithmetic<Real>::Complex;

} // namespace synthesis
