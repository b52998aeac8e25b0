// Searches on a bracket for the figures of a response: the largest value
// of a function near a sampled maximum, and a root between a point below
// and one at or above zero. Both are Brent's methods: parabolic (or inverse
// quadratic) steps while they shrink the bracket, golden sections (or
// bisection) where they would not.
#pragma once

#include <algorithm>
#include <cmath>

namespace analysis {

// Where f is largest, and its value there.
struct Extreme {
    double at = 0, value = 0;
};

// The largest value of f on [a, c], given b inside with f(b) >= f(a), f(c):
// Brent's method, parabolic steps through the three best points and golden
// sections where a parabola would not shrink the bracket.
template <typename F> Extreme largestNear(const F& f, double a, double fa, double b, double fb, double c, double fc) {
    constexpr double kGolden = 0.3819660112501051, kRelative = 1e-8, kAbsolute = 1e-10;
    double x = b, w = fa >= fc ? a : c, v = fa >= fc ? c : a;
    double fx = fb, fw = std::max(fa, fc), fv = std::min(fa, fc);
    double step = 0, previous = c - a; // a large last step lets the first parabola in
    for (int i = 0; i < 60; ++i) {
        const double middle = (a + c) / 2, tol = kRelative * std::fabs(x) + kAbsolute;
        if (std::fabs(x - middle) <= 2 * tol - (c - a) / 2) break;
        bool golden = true;
        if (std::fabs(previous) > tol) {
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2 * (q - r);
            if (q > 0) p = -p;
            q = std::fabs(q);
            const double older = previous;
            previous = step;
            if (std::fabs(p) < std::fabs(q * older / 2) && p > q * (a - x) && p < q * (c - x)) {
                step = p / q;
                const double u = x + step;
                if (u - a < 2 * tol || c - u < 2 * tol) step = middle > x ? tol : -tol;
                golden = false;
            }
        }
        if (golden) {
            previous = x >= middle ? a - x : c - x;
            step = kGolden * previous;
        }
        const double u = std::fabs(step) >= tol ? x + step : x + (step > 0 ? tol : -tol);
        const double fu = f(u);
        if (fu >= fx) {
            (u >= x ? a : c) = x;
            v = w, fv = fw, w = x, fw = fx, x = u, fx = fu;
        } else {
            (u < x ? a : c) = u;
            if (fu >= fw || w == x) {
                v = w, fv = fw, w = u, fw = fu;
            } else if (fu >= fv || v == x || v == w) {
                v = u, fv = fu;
            }
        }
    }
    return {x, fx};
}

// A root of f in [a, b] with f(a) < 0 <= f(b): Brent's method (inverse
// quadratic and secant steps, bisection where they stall), to some 1e-13
// of b.
template <typename F> double rootBetween(const F& f, double a, double fa, double b, double fb) {
    double c = a, fc = fa, d = b - a, e = d;
    for (int i = 0; i < 100; ++i) {
        if (fb == 0) return b;
        if ((fb > 0 && fc > 0) || (fb < 0 && fc < 0)) c = a, fc = fa, d = e = b - a;
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b, b = c, c = a;
            fa = fb, fb = fc, fc = fa;
        }
        const double tol = 2 * 2.220446049250313e-16 * std::fabs(b) + 0.5e-13 * std::fabs(b),
                     middle = (c - b) / 2;
        if (std::fabs(middle) <= tol) return b;
        if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
            const double s = fb / fa;
            double p, q;
            if (a == c) {
                p = 2 * middle * s;
                q = 1 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2 * middle * qa * (qa - r) - (b - a) * (r - 1));
                q = (qa - 1) * (r - 1) * (s - 1);
            }
            if (p > 0) q = -q;
            p = std::fabs(p);
            if (2 * p < std::min(3 * middle * q - std::fabs(tol * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = middle;
                e = d;
            }
        } else {
            d = middle;
            e = d;
        }
        a = b, fa = fb;
        b += std::fabs(d) > tol ? d : (middle > 0 ? tol : -tol);
        fb = f(b);
    }
    return b;
}

} // namespace analysis
