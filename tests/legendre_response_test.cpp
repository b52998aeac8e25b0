// The Legendre (optimum-L) ladders against the response computed here from
// its definition by other means: |H|^2 = 1 / (1 + L(w^2)), L(x) the integral
// from -1 to 2x - 1 of r(s) v(s)^2, with v Papoulis's sum of Legendre
// polynomials (odd orders, r = 1) or the normalised kernel of the Jacobi
// polynomials P_i^(0,1) from their explicit sum (even orders, r = 1 + s),
// every integral by Gauss-Legendre quadrature; and the published polynomials
// of the first orders. Its pass band is monotonic and it attenuates more at
// twice the edge than Butterworth of the same order.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "ladder_response.h"
#include "synthesis/ladder_synthesis.h"

namespace {

using Real = long double;
using synthesis::Response;

Real legendreP(int n, Real s) {
    Real previous = 1, current = s;
    if (n == 0) return 1;
    for (int i = 1; i < n; ++i) {
        const Real next = ((2 * i + 1) * s * current - i * previous) / (i + 1);
        previous = current;
        current = next;
    }
    return current;
}

Real binomial(int n, int m) {
    Real v = 1;
    for (int i = 1; i <= m; ++i) v = v * (n - m + i) / i;
    return v;
}

// P_n^(0,1)(s) = sum_m C(n, m) C(n + 1, n - m) ((s - 1)/2)^(n - m) ((s + 1)/2)^m.
Real jacobiP01(int n, Real s) {
    Real sum = 0;
    for (int m = 0; m <= n; ++m)
        sum += binomial(n, m) * binomial(n + 1, n - m) * std::pow((s - 1) / 2, n - m) * std::pow((s + 1) / 2, m);
    return sum;
}

// 30-point Gauss-Legendre nodes and weights on [-1, 1] (exact to degree 59).
struct Gauss {
    std::vector<Real> x, w;
    Gauss() {
        const int n = 30;
        for (int i = 1; i <= n; ++i) {
            Real z = std::cos(std::numbers::pi_v<Real> * (i - 0.25L) / (n + 0.5L)), derivative = 0;
            for (int step = 0; step < 100; ++step) {
                const Real p = legendreP(n, z), q = legendreP(n - 1, z);
                derivative = n * (z * p - q) / (z * z - 1);
                const Real delta = p / derivative;
                z -= delta;
                if (std::fabs(delta) < 1e-19L) break;
            }
            x.push_back(z);
            w.push_back(2 / ((1 - z * z) * derivative * derivative));
        }
    }
    template <class F>
    Real integral(F f, Real a, Real b) const {
        Real sum = 0;
        for (size_t i = 0; i < x.size(); ++i) sum += w[i] * f((b - a) / 2 * x[i] + (a + b) / 2);
        return sum * (b - a) / 2;
    }
};

struct OptimumL {
    int n;
    Gauss gauss;
    std::vector<Real> norms; // even orders: the norms of P_i^(0,1) under 1 + s

    explicit OptimumL(int order) : n(order) {
        if (n % 2 == 0)
            for (int i = 0; i <= (n - 2) / 2; ++i)
                norms.push_back(std::sqrt(gauss.integral(
                    [i](Real s) { return (1 + s) * jacobiP01(i, s) * jacobiP01(i, s); }, -1, 1)));
    }
    Real v(Real s) const {
        if (n % 2) {
            const int k = (n - 1) / 2;
            Real sum = 0;
            for (int i = 0; i <= k; ++i) sum += (2 * i + 1) * legendreP(i, s);
            return sum / (std::sqrt(2.0L) * (k + 1));
        }
        Real sum = 0, atOne = 0;
        for (size_t i = 0; i < norms.size(); ++i) {
            const Real p1 = jacobiP01(static_cast<int>(i), 1) / norms[i];
            sum += p1 * jacobiP01(static_cast<int>(i), s) / norms[i];
            atOne += p1 * p1;
        }
        return sum / std::sqrt(atOne);
    }
    Real l(Real x) const {
        const bool even = n % 2 == 0;
        return gauss.integral(
            [&](Real s) {
                const Real value = v(s);
                return (even ? 1 + s : 1) * value * value;
            },
            -1, 2 * x - 1);
    }
};

synthesis::Prototype legendre(int n, const synthesis::Terminations& ends) {
    synthesis::ResponseRequest request;
    request.response = Response::Legendre;
    request.order = n;
    return synthesis::synthesizePrototype(request, ends);
}

TEST(LegendreLadders, FirstOrdersArePapoulissPolynomials) {
    // L(x) of the literature, from x^1 up.
    const std::vector<std::vector<Real>> published{
        {1}, {0, 1}, {1, -3, 3}, {0, 3, -8, 6}, {1, -8, 28, -40, 20}, {0, 6, -40, 105, -120, 50}};
    for (size_t i = 0; i < published.size(); ++i) {
        const int n = static_cast<int>(i + 1);
        const OptimumL ideal(n);
        for (Real x : {0.1L, 0.5L, 1.0L, 2.0L, 7.0L}) {
            Real want = 0, power = x;
            for (Real c : published[i]) {
                want += c * power;
                power *= x;
            }
            EXPECT_NEAR(static_cast<double>(ideal.l(x)), static_cast<double>(want), 1e-12 * static_cast<double>(want))
                << "N " << n << " x " << static_cast<double>(x);
        }
    }
}

TEST(LegendreLadders, HaveTheIdealResponseAMonotonicPassBandAndASteeperSkirt) {
    const synthesis::Terminations ends[] = {{true, 1, true}, {true, 3.3, true}, {false, 1, true}, {false, 1, false}};
    for (int n = 1; n <= 20; ++n) {
        const OptimumL ideal(n);
        std::vector<Real> grid, want;
        for (int i = 0; i <= 400; ++i) {
            grid.push_back(0.01L * std::pow(10.0L, i / 100.0L));
            want.push_back(-10 * std::log10(1 + ideal.l(grid.back() * grid.back())));
        }
        for (const synthesis::Terminations& e : ends) {
            const synthesis::Prototype p = legendre(n, e);
            for (const ladder::Ladder* l : {&p.first, &p.second}) {
                double worst = 0;
                for (size_t i = 0; i < grid.size(); ++i)
                    worst = std::max(worst,
                                     static_cast<double>(std::fabs(response_check::relativeDb(*l, grid[i]) - want[i])));
                EXPECT_LT(worst, 1e-4) << "N " << n << (e.doubly ? " doubly " : " singly ") << e.loadRatio;
                Real previous = 1;
                for (int i = 0; i <= 200; ++i) {
                    const Real db = response_check::relativeDb(*l, i / 200.0L);
                    EXPECT_LE(db, previous + 1e-9) << "N " << n << " w " << i / 200.0;
                    previous = db;
                }
                const Real butterworth = 10 * std::log10(1 + std::pow(4.0L, n));
                const Real here = -response_check::relativeDb(*l, 2);
                if (n >= 3) {
                    EXPECT_GT(here, butterworth + 0.5) << "N " << n;
                }
            }
        }
    }
}

} // namespace
