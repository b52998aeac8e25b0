// The synthesis engine against the classic closed-form g-values of
// Butterworth and Chebyshev ladders (computed here from the textbook
// formulas, not from the calculator's float record), the shape and ends of
// both variants, and the designs it must refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "ladder_response.h"
#include "synthesis/ladder_synthesis.h"

namespace {

using synthesis::Edge;
using synthesis::Response;
using synthesis::ResponseRequest;
using synthesis::SynthesisError;
using synthesis::Terminations;
using Real = long double;

// Doubly terminated g-values for the load ratio r (either side of 1):
// g1 = 2 a1 / (x - y), gk = 4 a(k-1) a(k) / (b(k-1) g(k-1)),
// b(k) = x^2 + y^2 - 2 x y cos(k pi / N) (+ sin^2(k pi / N) for Chebyshev).
std::vector<Real> classicDoubly(int n, Real rippleDb, Real r) {
    const Real pi = std::numbers::pi_v<Real>;
    const Real mismatch = 4 * r / ((1 + r) * (1 + r));
    Real x = 1, y;
    if (rippleDb > 0) {
        const Real eps = std::sqrt(std::pow(10.0L, rippleDb / 10) - 1);
        const Real peak = n % 2 ? mismatch : mismatch * (1 + eps * eps);
        x = std::sinh(std::asinh(1 / eps) / n);
        y = std::sinh(std::asinh(std::sqrt(1 - peak) / eps) / n);
    } else {
        y = std::pow(1 - mismatch, 1 / (2.0L * n));
    }
    auto a = [&](int k) { return std::sin((2 * k - 1) * pi / (2 * n)); };
    std::vector<Real> g{2 * a(1) / (x - y)};
    for (int k = 2; k <= n; ++k) {
        const Real angle = (k - 1) * pi / n;
        Real b = x * x + y * y - 2 * x * y * std::cos(angle);
        if (rippleDb > 0) b += std::sin(angle) * std::sin(angle);
        g.push_back(4 * a(k - 1) * a(k) / (b * g.back()));
    }
    return g;
}

// Singly terminated, from the resistor: g1 = a1 / x,
// gk = a(k-1) a(k) / (c(k-1) g(k-1)), c(k) = cos^2(k pi / 2N) (x^2 + sin^2(k pi / 2N)).
std::vector<Real> classicSingly(int n, Real rippleDb) {
    const Real pi = std::numbers::pi_v<Real>;
    Real x = 1;
    if (rippleDb > 0) x = std::sinh(std::asinh(1 / std::sqrt(std::pow(10.0L, rippleDb / 10) - 1)) / n);
    auto a = [&](int k) { return std::sin((2 * k - 1) * pi / (2 * n)); };
    std::vector<Real> g{a(1) / x};
    for (int k = 2; k <= n; ++k) {
        const Real angle = (k - 1) * pi / (2 * n);
        Real c = std::cos(angle) * std::cos(angle);
        if (rippleDb > 0) c *= x * x + std::sin(angle) * std::sin(angle);
        g.push_back(a(k - 1) * a(k) / (c * g.back()));
    }
    return g;
}

std::vector<double> plainValues(const ladder::Ladder& l) {
    std::vector<double> v;
    for (const ladder::Arm& arm : l.arms) {
        EXPECT_TRUE(arm.network.isPart());
        v.push_back(arm.network.value);
    }
    return v;
}

// The limit ratio of an even-order Chebyshev ladder: coth^2(asinh(1/eps) / 2).
Real chebyshevLimitRatio(Real rippleDb) {
    const Real eps = std::sqrt(std::pow(10.0L, rippleDb / 10) - 1);
    const Real t = 1 / std::tanh(std::asinh(1 / eps) / 2);
    return t * t;
}

// Every order to 20, equal and unequal resistors and one resistor: the
// engine's first variant is the closed-form ladder. Prints the worst
// relative element error of each order.
void expectClosedFormValues(const std::vector<double>& ripples) {
    std::map<int, double> worst;
    for (int n = 1; n <= 20; ++n) {
        for (double ripple : ripples) {
            std::vector<double> ratios{1, 2, 0.5, 3.7, 0.27};
            if (ripple > 0 && n % 2 == 0) {
                const double limit = static_cast<double>(chebyshevLimitRatio(ripple));
                ratios = {limit * 1.3, 1 / (limit * 1.3), limit * 4};
            }
            ResponseRequest request;
            request.response = ripple > 0 ? Response::Chebyshev : Response::Butterworth;
            request.order = n;
            request.rippleDb = ripple;
            auto compare = [&](const std::vector<double>& got, const std::vector<Real>& want, const std::string& what) {
                ASSERT_EQ(got.size(), want.size()) << what;
                for (size_t k = 0; k < want.size(); ++k) {
                    const double error = static_cast<double>(std::fabs(got[k] - want[k]) / want[k]);
                    worst[n] = std::max(worst[n], error);
                    EXPECT_LT(error, 1e-9) << what << " g" << k + 1 << " = " << got[k] << ", closed form "
                                           << static_cast<double>(want[k]);
                }
            };
            for (double r : ratios) {
                const auto p = synthesis::synthesizePrototype(request, Terminations{true, r, true});
                compare(plainValues(p.first), classicDoubly(n, ripple, r),
                        "N=" + std::to_string(n) + " ripple " + std::to_string(ripple) + " r " + std::to_string(r));
            }
            const auto p = synthesis::synthesizePrototype(request, Terminations{false, 1, true});
            compare(plainValues(p.first), classicSingly(n, ripple), "singly N=" + std::to_string(n));
        }
    }
    for (const auto& [n, error] : worst) std::printf("order %2d: worst relative element error %.2e\n", n, error);
}

} // namespace

TEST(LadderSynthesis, ReproducesTheClosedFormButterworthGValues) { expectClosedFormValues({0}); }

TEST(LadderSynthesis, ReproducesTheClosedFormChebyshevGValues) { expectClosedFormValues({0.01, 0.1, 0.5, 1, 3}); }

// The 3 dB edge of a Chebyshev ladder scales every element by
// cosh(acosh(T) / N), T = sqrt(L - 1) / eps, L = 2 (odd) or 2 (1 + eps^2).
TEST(LadderSynthesis, ChebyshevThreeDbEdgeScalesTheRippleLadder) {
    for (int n : {1, 3, 4, 7, 12}) {
        ResponseRequest request{Response::Chebyshev, n, 0.5, Edge::Ripple, {}, {}};
        const auto ripple = synthesis::synthesizePrototype(request, Terminations{false, 1, true});
        request.edge = Edge::ThreeDb;
        const auto threeDb = synthesis::synthesizePrototype(request, Terminations{false, 1, true});
        const Real eps2 = std::pow(10.0L, 0.05L) - 1;
        const Real level = n % 2 ? 2 : 2 * (1 + eps2);
        const double scale = static_cast<double>(std::cosh(std::acosh(std::sqrt((level - 1) / eps2)) / n));
        const auto a = plainValues(ripple.first), b = plainValues(threeDb.first);
        for (size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(b[k] / a[k], scale, 1e-12) << "N=" << n;
        // And the ladder is 3 dB below its DC level at 1 rad/s (the 3.0103 dB
        // of a power ratio of 2), as the calculator's conversion puts it.
        EXPECT_NEAR(response_check::relativeDb(threeDb.first, 1), -10 * std::log10(2.0L), 1e-9) << "N=" << n;
    }
}

// The ends and shapes: the first variant from the source, the second its
// dual seen from the load end; singly terminated the open and the short
// (or the current and voltage source) variants; resonators as combinations.
TEST(LadderSynthesis, VariantsHaveTheirEndsAndTheSameResponse) {
    using Kind = ladder::End::Kind;
    const ResponseRequest elliptic{Response::Elliptic, 5, 0.2, Edge::Ripple, 1.3, {}};
    const ResponseRequest bessel{Response::Bessel, 4, 0, Edge::Ripple, {}, {}};
    const struct {
        Terminations ends;
        Kind source1, load1, source2, load2;
    } cases[] = {
        {{true, 2.5, true}, Kind::Resistance, Kind::Resistance, Kind::Resistance, Kind::Resistance},
        {{true, 0.4, true}, Kind::Resistance, Kind::Resistance, Kind::Resistance, Kind::Resistance},
        {{false, 1, true}, Kind::Resistance, Kind::Open, Kind::Resistance, Kind::Short},
        {{false, 1, false}, Kind::IdealCurrent, Kind::Resistance, Kind::IdealVoltage, Kind::Resistance},
    };
    for (const ResponseRequest& request : {elliptic, bessel}) {
        for (const auto& c : cases) {
            const auto p = synthesis::synthesizePrototype(request, c.ends);
            EXPECT_EQ(p.first.source.kind, c.source1);
            EXPECT_EQ(p.first.load.kind, c.load1);
            EXPECT_EQ(p.second.source.kind, c.source2);
            EXPECT_EQ(p.second.load.kind, c.load2);
            for (const ladder::Ladder* l : {&p.first, &p.second}) {
                EXPECT_EQ(l->precision, ladder::Precision::Double);
                if (c.ends.doubly) {
                    EXPECT_DOUBLE_EQ(l->source.resistance, 1);
                    EXPECT_NEAR(l->load.resistance, c.ends.loadRatio, 1e-12);
                }
                for (double w : {0.3, 0.9, 1.0, 1.7, 4.0})
                    EXPECT_NEAR(response_check::relativeDb(*l, w), response_check::relativeDb(p.first, w), 1e-9);
            }
        }
    }
    // An odd elliptic ladder: partial shunt capacitors between series
    // parallel L-C arms in one variant, their duals in the other.
    const auto p = synthesis::synthesizePrototype(elliptic, Terminations{true, 1, true});
    ASSERT_EQ(p.first.arms.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(p.first.arms[i].network.isPart(), i % 2 == 0);
        EXPECT_EQ(p.second.arms[i].network.isPart(), i % 2 == 0);
        EXPECT_NE(p.first.arms[i].placement, p.second.arms[i].placement);
    }
    EXPECT_EQ(p.first.arms[1].name, "2");
    EXPECT_EQ(p.first.arms[1].network.form, p.first.arms[1].placement == ladder::Placement::Series
                                                 ? ladder::Network::Form::Parallel
                                                 : ladder::Network::Form::Series);
}

TEST(LadderSynthesis, RefusesWhatCannotBeBuilt) {
    auto message = [](const ResponseRequest& request, const Terminations& ends) -> std::string {
        try {
            synthesis::synthesizePrototype(request, ends);
        } catch (const SynthesisError& e) {
            return e.what();
        }
        return "";
    };
    // Even-order Chebyshev between equal resistors: the limit ratio is named.
    const std::string limit = message({Response::Chebyshev, 4, 0.5, Edge::Ripple, {}, {}}, {true, 1, true});
    EXPECT_NE(limit.find("1.98406"), std::string::npos) << limit;
    EXPECT_NE(limit.find("0.504018"), std::string::npos) << limit;
    EXPECT_NE(message({Response::Bessel, 21, 0, Edge::Ripple, {}, {}}, {true, 1, true}), "");
    EXPECT_NE(message({Response::Butterworth, 0, 0, Edge::Ripple, {}, {}}, {true, 1, true}), "");
    EXPECT_NE(message({Response::Elliptic, 1, 0.5, Edge::Ripple, 2.0, {}}, {true, 1, true}), "");
    EXPECT_NE(message({Response::Elliptic, 5, 0, Edge::Ripple, 2.0, {}}, {true, 1, true}), "");
    EXPECT_NE(message({Response::Elliptic, 5, 0.5, Edge::Ripple, 1.0, {}}, {true, 1, true}), "");
    EXPECT_NE(message({Response::Elliptic, 5, 0.5, Edge::Ripple, {}, 0.4}, {true, 1, true}), "");
    EXPECT_NE(message({Response::Elliptic, 5, 0.5, Edge::Ripple, {}, {}}, {true, 1, true}), "");
    EXPECT_NE(message({Response::Chebyshev, 3, 4, Edge::ThreeDb, {}, {}}, {false, 1, true}), "");
    EXPECT_NE(message({Response::Butterworth, 3, 0, Edge::Ripple, {}, {}}, {true, 0, true}), "");
    EXPECT_NE(message({Response::Butterworth, 3, 0, Edge::Ripple, {}, {}}, {true, -2, true}), "");
}
