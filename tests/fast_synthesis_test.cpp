// The fast arithmetics of the synthesis against the wide reference: random
// designs of every response, termination and order (to 20) give the same
// element values to 1e-14 relative, and the fast arithmetics keep most of
// them themselves (a guard that always handed over would pass the first check
// and make nothing faster).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "synthesis/ladder_synthesis.h"

namespace {

using synthesis::Digits;
using synthesis::Edge;
using synthesis::Response;
using synthesis::ResponseRequest;
using synthesis::Terminations;

struct Design {
    ResponseRequest request;
    Terminations ends;
    std::string text;
};

Design randomDesign(std::mt19937_64& random, Response response, int order) {
    std::uniform_real_distribution<double> unit(0, 1);
    Design d;
    d.request.response = response;
    d.request.order = order;
    if (response == Response::Chebyshev) {
        d.request.rippleDb = 0.01 * std::pow(300.0, unit(random));
        d.request.edge = unit(random) < 0.5 ? Edge::Ripple : Edge::ThreeDb;
    }
    if (response == Response::InverseChebyshev) {
        if (unit(random) < 0.5)
            d.request.stopEdge = 1.3 + 2 * unit(random);
        else
            d.request.attenuationDb = 40 + 60 * unit(random);
    }
    if (response == Response::Elliptic) {
        d.request.rippleDb = 0.01 * std::pow(100.0, unit(random));
        if (unit(random) < 0.5)
            d.request.stopEdge = 1.05 + 2 * unit(random);
        else
            d.request.attenuationDb = 20 + 80 * unit(random);
    }
    const double kind = unit(random);
    if (kind < 0.3) {
        d.ends = {true, 1, true};
    } else if (kind < 0.7) {
        d.ends = {true, std::pow(10.0, unit(random) * 1.4 - 0.7), true};
    } else {
        d.ends = {false, 1, unit(random) < 0.5};
    }
    char text[200];
    std::snprintf(text, sizeof text, "response %d order %d ripple %.6g stop %.6g att %.6g %s ratio %.6g at source %d",
                  static_cast<int>(response), order, d.request.rippleDb, d.request.stopEdge.value_or(0),
                  d.request.attenuationDb.value_or(0), d.ends.doubly ? "doubly" : "singly", d.ends.loadRatio,
                  d.ends.resistorAtSource);
    d.text = text;
    return d;
}

void collect(const ladder::Network& n, std::vector<double>& values) {
    if (n.isPart()) {
        values.push_back(n.value);
        return;
    }
    for (const ladder::Network& child : n.parts) collect(child, values);
}

std::vector<double> valuesOf(const synthesis::Prototype& p) {
    std::vector<double> values;
    for (const ladder::Ladder* l : {&p.first, &p.second})
        for (const ladder::Arm& arm : l->arms) collect(arm.network, values);
    return values;
}

struct Tally {
    int designs = 0, keptFast = 0;
    double worst = 0; // the largest relative difference of an element
};

// Every element of the fast result equals the reference's to 1e-14
// relative; a design that the reference refuses, the fast path refuses
// with the same words.
void compare(const Design& d, Tally& tally) {
    synthesis::Prototype wide;
    try {
        wide = synthesis::synthesizePrototype(d.request, d.ends, Digits::Wide);
    } catch (const synthesis::SynthesisError& e) {
        try {
            synthesis::synthesizePrototype(d.request, d.ends, Digits::Fast);
            ADD_FAILURE() << d.text << ": the fast path made what the reference refuses: " << e.what();
        } catch (const synthesis::SynthesisError& f) {
            EXPECT_STREQ(f.what(), e.what()) << d.text;
        }
        return;
    }
    const synthesis::Prototype fast = synthesis::synthesizePrototype(d.request, d.ends, Digits::Fast);
    ++tally.designs;
    if (fast.arithmetic != Digits::Wide) ++tally.keptFast;
    const std::vector<double> a = valuesOf(fast), b = valuesOf(wide);
    ASSERT_EQ(a.size(), b.size()) << d.text;
    for (size_t i = 0; i < a.size(); ++i) tally.worst = std::max(tally.worst, std::abs(a[i] / b[i] - 1));
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i] / b[i], 1, 1e-14) << d.text << ", element " << i << " (arithmetic " << static_cast<int>(fast.arithmetic) << ")";
    EXPECT_NEAR(fast.stopEdge, wide.stopEdge, 1e-14 * std::max(1.0, wide.stopEdge)) << d.text;
    EXPECT_NEAR(fast.attenuationDb, wide.attenuationDb, 1e-12 * std::max(1.0, wide.attenuationDb)) << d.text;
    EXPECT_NEAR(fast.delayAtDc, wide.delayAtDc, 1e-14 * std::max(1.0, wide.delayAtDc)) << d.text;
}

TEST(FastSynthesis, EqualsTheWideReferenceForRandomDesigns) {
    std::mt19937_64 random(20261226);
    for (Response response : {Response::Butterworth, Response::Chebyshev, Response::Bessel, Response::Elliptic,
                              Response::Gaussian, Response::InverseChebyshev, Response::Legendre}) {
        Tally tally;
        // Every order to 12, six above (the reference takes its time there).
        for (int order = response == Response::Elliptic ? 2 : 1; order <= 20; ++order) {
            if (order > 12 && order != 13 && order != 14 && order != 16 && order != 17 && order != 18 && order != 20)
                continue;
            for (int i = 0; i < (order <= 12 ? 3 : 1); ++i) compare(randomDesign(random, response, order), tally);
        }
        // The guard hands over only what the fast digits cannot hold.
        EXPECT_GE(tally.keptFast, tally.designs * 8 / 10) << "response " << static_cast<int>(response);
        std::printf("response %d: %d of %d designs kept by libqd's arithmetic, elements within %.2g\n",
                    static_cast<int>(response), tally.keptFast, tally.designs, tally.worst);
    }
}

} // namespace

// The designs the engine is fastest for stay in double-double: Bessel and
// elliptic ladders of order 11 and 12 between equal and unequal resistors
// (a guard that handed them to quad-double would still equal the reference,
// at ten times the cost), and their elements equal the reference's.
TEST(FastSynthesis, TwelfthOrderLaddersStayInDoubleDouble) {
    const ResponseRequest bessel{Response::Bessel, 12, 0, Edge::Ripple, {}, {}};
    const ResponseRequest ellipticEleven{Response::Elliptic, 11, 0.1, Edge::Ripple, 1.2, {}};
    const ResponseRequest ellipticTwelve{Response::Elliptic, 12, 0.1, Edge::Ripple, 1.2, {}};
    const ResponseRequest ellipticSixty{Response::Elliptic, 12, 0.1, Edge::Ripple, {}, 60.0};
    struct Case {
        ResponseRequest request;
        double loadRatio;
    };
    for (const Case& c : {Case{bessel, 1}, Case{bessel, 2}, Case{bessel, 0.5}, Case{ellipticEleven, 1},
                          Case{ellipticEleven, 2}, Case{ellipticTwelve, 1}, Case{ellipticTwelve, 2},
                          Case{ellipticTwelve, 1.5}, Case{ellipticSixty, 1}}) {
        const Terminations ends{true, c.loadRatio, true};
        const synthesis::Prototype fast = synthesis::synthesizePrototype(c.request, ends, Digits::Fast);
        const synthesis::Prototype wide = synthesis::synthesizePrototype(c.request, ends, Digits::Wide);
        const std::string text = "response " + std::to_string(static_cast<int>(c.request.response)) + " order " +
                                 std::to_string(c.request.order) + " ratio " + std::to_string(c.loadRatio);
        EXPECT_EQ(fast.arithmetic, Digits::Fast) << text;
        EXPECT_EQ(valuesOf(fast), valuesOf(wide)) << text;
    }
}

// An element whose double-double value lies nearer a point halfway between
// two doubles than its residue (this design's fifth element, in double-
// double one ulp from the reference's) stays in double-double: each
// element of the first variant is the reference's double or its
// neighbour, and the second's (the first's times the load ratio, rounded
// once more) within two ulps.
TEST(FastSynthesis, ElementsNearAHalfwayPointStayWithinAnUlp) {
    const ResponseRequest request{Response::Elliptic, 12, 0.1, Edge::Ripple, 1.337, {}};
    const Terminations ends{true, 1.5, true};
    const synthesis::Prototype fast = synthesis::synthesizePrototype(request, ends, Digits::Fast);
    const synthesis::Prototype wide = synthesis::synthesizePrototype(request, ends, Digits::Wide);
    EXPECT_EQ(fast.arithmetic, Digits::Fast);
    const std::vector<double> a = valuesOf(fast), b = valuesOf(wide);
    ASSERT_EQ(a.size(), b.size());
    int differing = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double ulps = std::abs(a[i] - b[i]) / (std::nextafter(b[i], INFINITY) - b[i]);
        EXPECT_LE(ulps, i < a.size() / 2 ? 1 : 2) << "element " << i << ": " << a[i] << " against " << b[i];
        differing += a[i] != b[i];
    }
    EXPECT_GT(differing, 0) << "no longer a design near a halfway point";
}

// Elliptic ladders of order 16 to 20 stay in libqd's arithmetics (their
// poles crowd at the band edge, where doubles alone cannot seed the roots
// and quad-double's factorisation keeps fewer of its own digits), in every
// termination, and equal the reference to 1e-14.
TEST(FastSynthesis, HighOrderEllipticLaddersStayOffTheWidePath) {
    struct Case {
        int order;
        double stopEdge;
        Terminations ends;
    };
    for (const Case& c : {Case{16, 1.2, {true, 1, true}}, Case{18, 1.2, {true, 2, true}}, Case{20, 1.2, {true, 1, true}},
                          Case{20, 1.5, {true, 0.5, true}}, Case{19, 1.3, {false, 1, true}},
                          Case{20, 1.2, {false, 1, false}}}) {
        const ResponseRequest request{Response::Elliptic, c.order, 0.1, Edge::Ripple, c.stopEdge, {}};
        const synthesis::Prototype fast = synthesis::synthesizePrototype(request, c.ends, Digits::Fast);
        const synthesis::Prototype wide = synthesis::synthesizePrototype(request, c.ends, Digits::Wide);
        const std::string text = "order " + std::to_string(c.order) + " edge " + std::to_string(c.stopEdge) +
                                 (c.ends.doubly ? " ratio " + std::to_string(c.ends.loadRatio) : " singly");
        EXPECT_NE(fast.arithmetic, Digits::Wide) << text;
        const std::vector<double> a = valuesOf(fast), b = valuesOf(wide);
        ASSERT_EQ(a.size(), b.size()) << text;
        for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i] / b[i], 1, 1e-14) << text << ", element " << i;
    }
}

// Into an open end the removals' residues do not show an error of E (any E
// gives a ladder there): this design's double-double E, seeded from doubles
// that stalled, left its elements 4e-14 from the reference's with residues
// below 1e-17. The error of E must count, and the result equal the reference.
TEST(FastSynthesis, SinglyTerminatedLaddersCountTheErrorOfE) {
    ResponseRequest request{Response::InverseChebyshev, 18, 0, Edge::Ripple, 2.6585420581247816, {}};
    for (bool atSource : {true, false}) {
        const Terminations ends{false, 1, atSource};
        const synthesis::Prototype fast = synthesis::synthesizePrototype(request, ends, Digits::Fast);
        const synthesis::Prototype wide = synthesis::synthesizePrototype(request, ends, Digits::Wide);
        const std::vector<double> a = valuesOf(fast), b = valuesOf(wide);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i] / b[i], 1, 1e-14) << "resistor at source " << atSource << ", element " << i;
    }
}
