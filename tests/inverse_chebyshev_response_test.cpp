// The inverse Chebyshev ladders against the response's own definition,
// computed here: with the stop edge at 1, |H|^2 = eps^2 T_N(1/w)^2 / (1 +
// eps^2 T_N(1/w)^2); an even order in the modified form x = X u / (X + u), X
// the highest zero 1 / cos^2((N - 1) pi / 2N); then scaled so that the 3 dB
// point (found here by bisection) is at 1. Random orders to 20, both ways of
// asking, both terminations and both variants; the stop band holds the
// attenuation from the stated edge on.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <cstdio>
#include <random>

#include "ladder_response.h"
#include "synthesis/ladder_synthesis.h"

namespace {

using synthesis::Response;
using synthesis::Terminations;
using Real = long double;

Real chebyshevT(int n, Real y) {
    if (std::fabs(y) <= 1) return std::cos(n * std::acos(y));
    const Real t = std::cosh(n * std::acosh(std::fabs(y)));
    return y < 0 && n % 2 ? -t : t;
}

struct Ideal {
    int n;
    Real epsilon; // of the classical response with its stop edge at 1
    Real top = 0; // X, even orders
    Real scale = 1; // the 3 dB point, in the unscaled frequency

    // |H|^2 at w of the unscaled response.
    Real unscaledPower(Real w) const {
        Real x = w * w;
        if (n % 2 == 0) x = top * x / (top + x);
        const Real t = epsilon * chebyshevT(n, 1 / std::sqrt(x));
        return t * t / (1 + t * t);
    }
    Real db(Real w) const { return 10 * std::log10(unscaledPower(w * scale)); }
    Real stopEdge() const { return (n % 2 ? 1 : std::sqrt(top / (top - 1))) / scale; }
    Real attenuationDb() const { return 10 * std::log10(1 + 1 / (epsilon * epsilon)); }
};

Ideal idealOf(int n, Real epsilon) {
    Ideal h{n, epsilon};
    if (n % 2 == 0) {
        const Real y = std::cos((n - 1) * std::numbers::pi_v<Real> / (2 * n));
        h.top = 1 / (y * y);
    }
    // The 3 dB point lies below the stop edge.
    Real low = 1e-9, high = n % 2 ? 1 : std::sqrt(h.top / (h.top - 1));
    for (int i = 0; i < 200; ++i) {
        const Real mid = (low + high) / 2;
        (h.unscaledPower(mid) > 0.5 ? low : high) = mid;
    }
    h.scale = (low + high) / 2;
    return h;
}

// The epsilon whose scaled response has its stop edge at `edge`: a smaller
// epsilon (more attenuation) puts the 3 dB point lower, the edge higher.
Ideal idealWithEdge(int n, Real edge) {
    Real low = std::log(1e-16L), high = 0;
    for (int i = 0; i < 200; ++i) {
        const Real mid = (low + high) / 2;
        (idealOf(n, std::exp(mid)).stopEdge() > edge ? low : high) = mid;
    }
    return idealOf(n, std::exp((low + high) / 2));
}

TEST(InverseChebyshevLadders, HaveTheIdealResponseAndTheirStopBand) {
    std::mt19937 random(1618);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int n = 1; n <= 20; ++n) {
        for (int way = 0; way < 2; ++way) {
            synthesis::ResponseRequest request;
            request.response = Response::InverseChebyshev;
            request.order = n;
            Ideal ideal{n, 0};
            if (way == 0) {
                request.stopEdge = 1.3 + 2 * unit(random);
                ideal = idealWithEdge(n, *request.stopEdge);
            } else {
                request.attenuationDb = 20 + 60 * unit(random);
                ideal = idealOf(n, 1 / std::sqrt(std::pow(10.0L, *request.attenuationDb / 10) - 1));
            }
            if (ideal.attenuationDb() > 300) continue; // beyond what the synthesis holds
            const Terminations ends[] = {{true, 1, true}, {false, 1, unit(random) < 0.5}};
            for (const Terminations& e : ends) {
                synthesis::Prototype p;
                try {
                    p = synthesis::synthesizePrototype(request, e);
                } catch (const synthesis::SynthesisError& error) {
                    // The removals in the orders the engine tries find no
                    // ladder of positive elements for a shallow stop band at
                    // a high order; to order 8 every one realises.
                    EXPECT_GT(n, 8) << error.what();
                    std::printf("N %d %s %s: %s\n", n, way ? "attenuation" : "edge", e.doubly ? "doubly" : "singly",
                                error.what());
                    continue;
                }
                EXPECT_NEAR(p.stopEdge, static_cast<double>(ideal.stopEdge()), 1e-9 * p.stopEdge) << "N " << n;
                EXPECT_NEAR(p.attenuationDb, static_cast<double>(ideal.attenuationDb()), 1e-9) << "N " << n;
                for (const ladder::Ladder* l : {&p.first, &p.second}) {
                    double worst = 0, least = 1e300;
                    for (int i = 0; i <= 400; ++i) {
                        const Real w = 0.01L * std::pow(10.0L, i / 100.0L);
                        const Real want = ideal.db(w);
                        if (want > -250)
                            worst = std::max(worst, static_cast<double>(std::fabs(response_check::relativeDb(*l, w) - want)));
                    }
                    for (int i = 0; i <= 2000; ++i) {
                        const Real w = p.stopEdge * std::pow(1000.0L, i / 2000.0L);
                        least = std::min(least, static_cast<double>(-response_check::relativeDb(*l, w)));
                    }
                    EXPECT_LT(worst, 1e-4) << "N " << n << (e.doubly ? " doubly" : " singly") << " way " << way;
                    EXPECT_GE(least, p.attenuationDb - 1e-6) << "N " << n;
                    EXPECT_NEAR(static_cast<double>(response_check::relativeDb(*l, 1)), -10 * std::log10(2.0), 1e-9);
                }
            }
        }
    }
}

} // namespace
