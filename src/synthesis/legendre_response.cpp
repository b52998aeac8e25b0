// The Legendre (optimum-L) response: |H|^2 = 1 / (1 + L(w^2)), L the
// polynomial of degree N that rises monotonically from 0 and is steepest at
// the edge for L(1) = 1. With t = 2 w^2 - 1, L = integral from -1 to t of
// r(s) v(s)^2 ds, r = 1 (odd N = 2k + 1) or 1 + s (even N = 2k + 2), and v of
// degree k the polynomial that makes v(1)^2 largest at integral r v^2 = 1
// over [-1, 1]: v(s) = sum p_i(1) p_i(s) over the orthonormal polynomials
// p_0..p_k of the weight r, which makes that integral v(1)^2, so v is
// divided by sqrt(v(1)) to make it 1. (For odd orders that is Papoulis's sum
// of Legendre polynomials with coefficients in proportion to 2i + 1.)
#include "synthesis/characteristic.h"

namespace synthesis {

namespace {

// integral over [-1, 1] of r(s) s^m.
template <class Real>
Real moment(int m, bool even) {
    const auto plain = [](int j) { return j % 2 ? Real(0) : Real(2) / (j + 1); };
    return even ? plain(m) + plain(m + 1) : plain(m);
}

// integral over [-1, 1] of r p q.
template <class Real>
Real inner(const Polynomial<Real>& p, const Polynomial<Real>& q, bool even) {
    const Polynomial<Real> product = p * q;
    Real sum = 0;
    for (size_t m = 0; m < product.c.size(); ++m) sum += product.c[m] * moment<Real>(static_cast<int>(m), even);
    return sum;
}

} // namespace

template <class Real>
Characteristic<Real> legendreCharacteristic(int order) {
    const bool even = order % 2 == 0;
    const int k = even ? (order - 2) / 2 : (order - 1) / 2;
    // Gram-Schmidt on 1, s, s^2, ... (exact polynomial algebra; at most ten).
    std::vector<Polynomial<Real>> basis;
    for (int i = 0; i <= k; ++i) {
        std::vector<Real> monomial(i + 1, Real(0));
        monomial[i] = 1;
        Polynomial<Real> p(monomial);
        for (const Polynomial<Real>& q : basis) p = p - inner(p, q, even) * q;
        basis.push_back(Real(1 / sqrt(inner(p, p, even))) * p);
    }
    Polynomial<Real> v;
    for (const Polynomial<Real>& p : basis) v = v + p(Real(1)) * p;
    v = Real(1 / sqrt(v(Real(1)))) * v;
    Polynomial<Real> integrand = v * v;
    if (even) integrand = integrand * Polynomial<Real>(std::vector<Real>{Real(1), Real(1)});
    // The antiderivative from -1, then t = 2x - 1.
    std::vector<Real> antiderivative(integrand.c.size() + 1, Real(0));
    for (size_t m = 0; m < integrand.c.size(); ++m) antiderivative[m + 1] = integrand.c[m] / static_cast<int>(m + 1);
    Polynomial<Real> f(antiderivative);
    f = f - Polynomial<Real>::constant(f(Real(-1)));
    const Polynomial<Real> t(std::vector<Real>{Real(-1), Real(2)});
    Polynomial<Real> l, power = Polynomial<Real>::constant(1);
    for (const Real& coefficient : f.c) {
        l = l + coefficient * power;
        power = power * t;
    }
    // The constant term is zero exactly: L(0) = 0.
    if (!l.c.empty()) l.c[0] = Real(0);
    Characteristic<Real> c;
    c.g = Polynomial<Real>::constant(1) + l;
    c.d = Polynomial<Real>::constant(1);
    completeFromMagnitude(c);
    return c;
}

template Characteristic<WideReal> legendreCharacteristic<WideReal>(int);
template Characteristic<FastReal> legendreCharacteristic<FastReal>(int);
template Characteristic<QuadDoubleReal> legendreCharacteristic<QuadDoubleReal>(int);

} // namespace synthesis
