// Real polynomials in wide precision for the ladder synthesis: the
// arithmetic of the Feldtkeller equation and of the removals, and the change
// between the frequency variable x = w^2 and s.
#pragma once

#include <vector>

#include "synthesis/wide_number.h"

namespace synthesis {

// Coefficients from the constant term up; no zero leading coefficient
// (the zero polynomial has none at all).
struct Polynomial {
    std::vector<Real> c;

    Polynomial() = default;
    explicit Polynomial(std::vector<Real> coefficients);
    static Polynomial constant(const Real& value) { return Polynomial({value}); }

    int degree() const { return static_cast<int>(c.size()) - 1; }
    Real lead() const { return c.empty() ? Real(0) : c.back(); }
    Real coefficient(int i) const { return i >= 0 && i < static_cast<int>(c.size()) ? c[i] : Real(0); }
    Real operator()(const Real& x) const;
    Complex at(const Complex& z) const;
    Polynomial derivative() const;
    // The largest coefficient magnitude, the scale that "negligible" is measured against.
    Real size() const;
};

Polynomial operator+(const Polynomial& a, const Polynomial& b);
Polynomial operator-(const Polynomial& a, const Polynomial& b);
Polynomial operator*(const Polynomial& a, const Polynomial& b);
Polynomial operator*(const Real& k, const Polynomial& a);

// s times p.
Polynomial timesS(const Polynomial& p);
// p(-s).
Polynomial reflected(const Polynomial& p);
// p(x) with x = -s^2, as a polynomial in s (x = w^2 on the axis s = jw).
Polynomial frequencyToS(const Polynomial& p);
// The even polynomial p(s) as a polynomial in x = -s^2; odd terms are dropped.
Polynomial sToFrequency(const Polynomial& p);
// The even and odd parts of p.
Polynomial evenPart(const Polynomial& p);
Polynomial oddPart(const Polynomial& p);
// Quotient of p by s^2 + w2; the remainder goes to `remainder`.
Polynomial divideByQuadratic(const Polynomial& p, const Real& w2, Polynomial& remainder);
// The real polynomial lead * prod (s - root) of roots that come in conjugate pairs.
Polynomial fromRoots(const std::vector<Complex>& roots, const Real& lead);

} // namespace synthesis
