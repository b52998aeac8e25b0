// Real polynomial arithmetic in wide precision.
#include "synthesis/polynomial.h"

#include <algorithm>

namespace synthesis {

namespace {

// Drops only coefficients that are exactly zero: a tiny rounding residue at the top stays and
// keeps the degree up. The constructor runs it on each result built here, so the last entry of c
// is the true leading coefficient.
void trim(std::vector<Real>& c) {
    while (!c.empty() && c.back() == 0) c.pop_back();
}

} // namespace

Polynomial::Polynomial(std::vector<Real> coefficients) : c(std::move(coefficients)) { trim(c); }

// Horner's rule from the highest power down; the zero polynomial has no coefficients and gives 0.
Real Polynomial::operator()(const Real& x) const {
    Real v = 0;
    for (auto it = c.rbegin(); it != c.rend(); ++it) v = v * x + *it;
    return v;
}

Complex Polynomial::at(const Complex& z) const {
    Complex v = 0;
    for (auto it = c.rbegin(); it != c.rend(); ++it) v = v * z + Complex(*it);
    return v;
}

Polynomial Polynomial::derivative() const {
    std::vector<Real> d;
    for (size_t i = 1; i < c.size(); ++i) d.push_back(c[i] * static_cast<int>(i));
    return Polynomial(std::move(d));
}

Real Polynomial::size() const {
    Real m = 0;
    for (const Real& v : c) m = std::max(m, Real(abs(v)));
    return m;
}

Polynomial operator+(const Polynomial& a, const Polynomial& b) {
    std::vector<Real> r(std::max(a.c.size(), b.c.size()));
    for (size_t i = 0; i < r.size(); ++i) {
        const int k = static_cast<int>(i);
        r[i] = a.coefficient(k) + b.coefficient(k);
    }
    return Polynomial(std::move(r));
}

Polynomial operator-(const Polynomial& a, const Polynomial& b) { return a + Real(-1) * b; }

Polynomial operator*(const Polynomial& a, const Polynomial& b) {
    // With both operands empty, the unsigned size below would wrap around.
    if (a.c.empty() || b.c.empty()) return {};
    std::vector<Real> r(a.c.size() + b.c.size() - 1);
    for (size_t i = 0; i < a.c.size(); ++i)
        for (size_t j = 0; j < b.c.size(); ++j) r[i + j] += a.c[i] * b.c[j];
    return Polynomial(std::move(r));
}

Polynomial operator*(const Real& k, const Polynomial& a) {
    std::vector<Real> r = a.c;
    for (Real& v : r) v *= k;
    return Polynomial(std::move(r));
}

Polynomial timesS(const Polynomial& p) {
    if (p.c.empty()) return {};
    std::vector<Real> r(p.c.size() + 1);
    std::copy(p.c.begin(), p.c.end(), r.begin() + 1);
    return Polynomial(std::move(r));
}

Polynomial reflected(const Polynomial& p) {
    std::vector<Real> r = p.c;
    for (size_t i = 1; i < r.size(); i += 2) r[i] = -r[i];
    return Polynomial(std::move(r));
}

// Substitutes x = -s^2, so x^i becomes (-1)^i s^(2i): 3 + 2x + 5x^2 turns into 3 - 2s^2 + 5s^4.
Polynomial frequencyToS(const Polynomial& p) {
    if (p.c.empty()) return {};
    std::vector<Real> r(2 * p.c.size() - 1);
    for (size_t i = 0; i < p.c.size(); ++i) r[2 * i] = i % 2 ? Real(-p.c[i]) : p.c[i];
    return Polynomial(std::move(r));
}

// Undoes frequencyToS: coefficient i belongs to x^(i/2) and changes sign when i/2 is odd. Odd
// powers of s are skipped without notice, so p should be even.
Polynomial sToFrequency(const Polynomial& p) {
    std::vector<Real> r;
    for (size_t i = 0; i < p.c.size(); i += 2) r.push_back((i / 2) % 2 ? Real(-p.c[i]) : p.c[i]);
    return Polynomial(std::move(r));
}

Polynomial evenPart(const Polynomial& p) {
    std::vector<Real> r = p.c;
    for (size_t i = 1; i < r.size(); i += 2) r[i] = 0;
    return Polynomial(std::move(r));
}

Polynomial oddPart(const Polynomial& p) {
    std::vector<Real> r = p.c;
    for (size_t i = 0; i < r.size(); i += 2) r[i] = 0;
    return Polynomial(std::move(r));
}

// Long division by s^2 + w2. For s^3 + 2s^2 + 5s + 7 and w2 = 4 the quotient is s + 2 and the
// remainder s - 1. Working on a copy lets remainder be the same object as p.
Polynomial divideByQuadratic(const Polynomial& p, const Real& w2, Polynomial& remainder) {
    std::vector<Real> rest = p.c;
    if (rest.size() < 3) {
        remainder = p;
        return {};
    }
    std::vector<Real> q(rest.size() - 2);
    // Must run downwards: each step corrects rest[i - 2], which is read as a quotient term two
    // steps later.
    for (size_t i = rest.size() - 1; i >= 2; --i) {
        const Real t = rest[i];
        q[i - 2] = t;
        rest[i] = 0;
        rest[i - 2] -= t * w2;
    }
    rest.resize(2);
    remainder = Polynomial(std::move(rest));
    return Polynomial(std::move(q));
}

// Multiplies by (s - z) one root at a time; without roots the result is the constant lead.
Polynomial fromRoots(const std::vector<Complex>& roots, const Real& lead) {
    std::vector<Complex> c{Complex(lead)};
    for (const Complex& z : roots) {
        std::vector<Complex> next(c.size() + 1, Complex(0));
        for (size_t i = 0; i < c.size(); ++i) {
            next[i + 1] += c[i];
            next[i] -= c[i] * z;
        }
        c = std::move(next);
    }
    std::vector<Real> r;
    // Imaginary parts cancel, up to rounding, only if both roots of each conjugate pair are given;
    // whatever remains is discarded.
    for (const Complex& v : c) r.push_back(real(v));
    return Polynomial(std::move(r));
}

} // namespace synthesis
