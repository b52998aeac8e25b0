// Real polynomials for the ladder synthesis, in either of its arithmetics:
// the arithmetic of the Feldtkeller equation and of the removals, and the
// change between the frequency variable x = w^2 and s.
#pragma once

#include <algorithm>
#include <vector>

#include "synthesis/arithmetic.h"

namespace synthesis {

// Coefficients from the constant term up; no zero leading coefficient
// (the zero polynomial has none at all).
template <class Real>
struct Polynomial {
    using Complex = ComplexOf<Real>;
    std::vector<Real> c;

    Polynomial() = default;
    explicit Polynomial(std::vector<Real> coefficients) : c(std::move(coefficients)) {
        while (!c.empty() && c.back() == 0) c.pop_back();
    }
    static Polynomial constant(const Real& value) { return Polynomial(std::vector<Real>{value}); }

    int degree() const { return static_cast<int>(c.size()) - 1; }
    Real lead() const { return c.empty() ? Real(0) : c.back(); }
    Real coefficient(int i) const { return i >= 0 && i < static_cast<int>(c.size()) ? c[i] : Real(0); }
    Real operator()(const Real& x) const {
        Real v = 0;
        for (auto it = c.rbegin(); it != c.rend(); ++it) v = v * x + *it;
        return v;
    }
    Complex at(const Complex& z) const {
        Complex v = Complex(Real(0));
        for (auto it = c.rbegin(); it != c.rend(); ++it) v = v * z + Complex(*it);
        return v;
    }
    Polynomial derivative() const {
        std::vector<Real> d;
        for (size_t i = 1; i < c.size(); ++i) d.push_back(c[i] * static_cast<int>(i));
        return Polynomial(std::move(d));
    }
    // The largest coefficient magnitude, the scale that "negligible" is measured against.
    Real size() const {
        Real m = 0;
        for (const Real& v : c) m = std::max(m, Real(abs(v)));
        return m;
    }
};

template <class Real>
Polynomial<Real> operator+(const Polynomial<Real>& a, const Polynomial<Real>& b) {
    std::vector<Real> r(std::max(a.c.size(), b.c.size()));
    for (size_t i = 0; i < r.size(); ++i) {
        const int k = static_cast<int>(i);
        r[i] = a.coefficient(k) + b.coefficient(k);
    }
    return Polynomial<Real>(std::move(r));
}

template <class Real>
Polynomial<Real> operator*(const Real& k, const Polynomial<Real>& a) {
    std::vector<Real> r = a.c;
    for (Real& v : r) v *= k;
    return Polynomial<Real>(std::move(r));
}

template <class Real>
Polynomial<Real> operator-(const Polynomial<Real>& a, const Polynomial<Real>& b) {
    return a + Real(-1) * b;
}

template <class Real>
Polynomial<Real> operator*(const Polynomial<Real>& a, const Polynomial<Real>& b) {
    if (a.c.empty() || b.c.empty()) return {};
    std::vector<Real> r(a.c.size() + b.c.size() - 1, Real(0));
    for (size_t i = 0; i < a.c.size(); ++i)
        for (size_t j = 0; j < b.c.size(); ++j) r[i + j] += a.c[i] * b.c[j];
    return Polynomial<Real>(std::move(r));
}

// s times p.
template <class Real>
Polynomial<Real> timesS(const Polynomial<Real>& p) {
    if (p.c.empty()) return {};
    std::vector<Real> r(p.c.size() + 1, Real(0));
    std::copy(p.c.begin(), p.c.end(), r.begin() + 1);
    return Polynomial<Real>(std::move(r));
}

// p(-s).
template <class Real>
Polynomial<Real> reflected(const Polynomial<Real>& p) {
    std::vector<Real> r = p.c;
    for (size_t i = 1; i < r.size(); i += 2) r[i] = -r[i];
    return Polynomial<Real>(std::move(r));
}

// The even polynomial p(s) as a polynomial in x = -s^2; odd terms are dropped.
template <class Real>
Polynomial<Real> sToFrequency(const Polynomial<Real>& p) {
    std::vector<Real> r;
    for (size_t i = 0; i < p.c.size(); i += 2) r.push_back((i / 2) % 2 ? Real(-p.c[i]) : p.c[i]);
    return Polynomial<Real>(std::move(r));
}

// The even and odd parts of p.
template <class Real>
Polynomial<Real> evenPart(const Polynomial<Real>& p) {
    std::vector<Real> r = p.c;
    for (size_t i = 1; i < r.size(); i += 2) r[i] = Real(0);
    return Polynomial<Real>(std::move(r));
}

template <class Real>
Polynomial<Real> oddPart(const Polynomial<Real>& p) {
    std::vector<Real> r = p.c;
    for (size_t i = 0; i < r.size(); i += 2) r[i] = Real(0);
    return Polynomial<Real>(std::move(r));
}

// Quotient of p by s^2 + w2; the remainder goes to `remainder`.
template <class Real>
Polynomial<Real> divideByQuadratic(const Polynomial<Real>& p, const Real& w2, Polynomial<Real>& remainder) {
    std::vector<Real> rest = p.c;
    if (rest.size() < 3) {
        remainder = p;
        return {};
    }
    std::vector<Real> q(rest.size() - 2);
    for (size_t i = rest.size() - 1; i >= 2; --i) {
        const Real t = rest[i];
        q[i - 2] = t;
        rest[i] = Real(0);
        rest[i - 2] -= t * w2;
    }
    rest.resize(2);
    remainder = Polynomial<Real>(std::move(rest));
    return Polynomial<Real>(std::move(q));
}

// The real polynomial lead * prod (s - root) of roots that come in conjugate pairs.
template <class Real>
Polynomial<Real> fromRoots(const std::vector<ComplexOf<Real>>& roots, const Real& lead) {
    using Complex = ComplexOf<Real>;
    std::vector<Complex> c{Complex(lead)};
    for (const Complex& z : roots) {
        std::vector<Complex> next(c.size() + 1, Complex(Real(0)));
        for (size_t i = 0; i < c.size(); ++i) {
            next[i + 1] += c[i];
            next[i] -= c[i] * z;
        }
        c = std::move(next);
    }
    std::vector<Real> r;
    for (const Complex& v : c) r.push_back(real(v));
    return Polynomial<Real>(std::move(r));
}

} // namespace synthesis
