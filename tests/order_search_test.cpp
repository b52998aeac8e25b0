// The order search against a brute force over the ladders themselves: for
// each order the engine's ladder is built and its own attenuation at the
// stop frequency measured with chain matrices, relative to its pass-band
// peak; the smallest order that reaches the requirement must be the one
// the search picks.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "ladder_response.h"
#include "synthesis/ladder_synthesis.h"
#include "synthesis/order_search.h"

namespace {

using synthesis::Edge;
using synthesis::Response;
using synthesis::ResponseRequest;

// The ladder's attenuation at w below the largest transmission over the
// pass band (DC for most; a ripple peak of an even Chebyshev ladder).
double measuredAttenuation(const ResponseRequest& request, double w) {
    // Unequal resistors: every response here, even Chebyshev orders too.
    const auto p = synthesis::synthesizePrototype(request, synthesis::Terminations{true, 2.5, true});
    long double peak = -1e300L;
    for (int i = 0; i <= 4000; ++i) peak = std::max(peak, response_check::relativeDb(p.first, i / 4000.0L));
    return static_cast<double>(peak - response_check::relativeDb(p.first, w));
}

} // namespace

TEST(OrderSearch, PicksWhatABruteForceOverTheLaddersPicks) {
    std::mt19937 random(2718);
    std::uniform_real_distribution<double> unit(0, 1);
    const ResponseRequest responses[] = {
        {Response::Butterworth, 1, 0, Edge::Ripple, {}, {}},
        {Response::Chebyshev, 1, 0.5, Edge::Ripple, {}, {}},
        {Response::Chebyshev, 1, 0.1, Edge::ThreeDb, {}, {}},
        {Response::Bessel, 1, 0, Edge::Ripple, {}, {}},
        {Response::Elliptic, 2, 0.2, Edge::Ripple, {}, {}},
    };
    for (const ResponseRequest& base : responses) {
        for (int trial = 0; trial < 3; ++trial) {
            const double stop = base.response == Response::Bessel ? 1.5 + unit(random) * 4 : 1.1 + unit(random) * 1.5;
            const double wanted = 10 + unit(random) * 60;
            const auto choice = synthesis::smallestOrder(base, stop, wanted);
            int brute = 0;
            double best = 0;
            for (int n = base.response == Response::Elliptic ? 2 : 1; n <= 12 && brute == 0; ++n) {
                ResponseRequest request = base;
                request.order = n;
                if (request.response == Response::Elliptic) request.stopEdge = stop;
                const double a = measuredAttenuation(request, stop);
                best = std::max(best, a);
                if (a >= wanted) brute = n;
            }
            const std::string what = "response " + std::to_string(static_cast<int>(base.response)) + " stop " +
                                     std::to_string(stop) + " wanted " + std::to_string(wanted);
            EXPECT_EQ(choice.found, brute != 0) << what;
            if (brute != 0) {
                EXPECT_EQ(choice.order, brute) << what;
                EXPECT_GE(choice.attenuationDb, wanted) << what;
            } else {
                EXPECT_NEAR(choice.bestDb, best, 1e-6) << what;
            }
        }
    }
}

TEST(OrderSearch, NamesTheBestReachableWhenNoOrderMeetsIt) {
    // Just above its 3 dB point a Bessel response attenuates most at a low
    // order (order 4 at 1.2): the best is not always order 12.
    const ResponseRequest bessel{Response::Bessel, 1, 0, Edge::Ripple, {}, {}};
    const auto none = synthesis::smallestOrder(bessel, 1.2, 60);
    EXPECT_FALSE(none.found);
    double best = 0;
    for (int n = 1; n <= 12; ++n) {
        ResponseRequest request = bessel;
        request.order = n;
        best = std::max(best, measuredAttenuation(request, 1.2));
    }
    EXPECT_NEAR(none.bestDb, best, 1e-6);
    EXPECT_LT(none.bestDb, 60);
    // An elliptic stop band must lie above the pass band.
    EXPECT_THROW(synthesis::smallestOrder({Response::Elliptic, 2, 0.5, Edge::Ripple, {}, {}}, 0.9, 40),
                 synthesis::SynthesisError);
}
