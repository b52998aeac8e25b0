// The Gaussian response against its own definition: |H|^2 = 1 / sum_(k=0..N)
// (a w^2)^k / k!, a found here by bisection so that |H(1)|^2 = 1/2, against
// the ladder's response from its chain matrices, for random orders to 20,
// terminations and both variants; and the delay it is chosen for.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "ladder_response.h"
#include "synthesis/ladder_synthesis.h"

namespace {

using synthesis::Response;
using synthesis::Terminations;

long double seriesAt(int order, long double a, long double x) {
    long double sum = 1, term = 1;
    for (int k = 1; k <= order; ++k) {
        term *= a * x / k;
        sum += term;
    }
    return sum;
}

long double gaussianScale(int order) {
    long double low = 0, high = 2;
    for (int i = 0; i < 200; ++i) {
        const long double mid = (low + high) / 2;
        (seriesAt(order, mid, 1) < 2 ? low : high) = mid;
    }
    return (low + high) / 2;
}

TEST(GaussianLadders, HaveTheIdealResponseFromDcToAHundredTimesTheEdge) {
    std::mt19937 random(2718);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int order = 1; order <= 20; ++order) {
        const long double a = gaussianScale(order);
        const Terminations cases[] = {{true, 1, true},
                                      {true, std::exp(std::log(0.2) + unit(random) * std::log(25.0)), true},
                                      {false, 1, unit(random) < 0.5}};
        for (const Terminations& ends : cases) {
            synthesis::ResponseRequest request;
            request.response = Response::Gaussian;
            request.order = order;
            const synthesis::Prototype p = synthesis::synthesizePrototype(request, ends);
            for (const ladder::Ladder* l : {&p.first, &p.second}) {
                double worst = 0;
                for (int i = 0; i <= 400; ++i) {
                    const long double w = 0.01L * std::pow(10.0L, i / 100.0L);
                    const long double ideal = -10 * std::log10(seriesAt(order, a, w * w));
                    worst = std::max(worst, static_cast<double>(std::fabs(response_check::relativeDb(*l, w) - ideal)));
                }
                EXPECT_LT(worst, 1e-4) << "order " << order << (ends.doubly ? " doubly, RL/RS " : " singly ")
                                       << ends.loadRatio;
            }
        }
    }
}

// The series of exp(w^2) keeps the delay flat: at order 10 it stays within
// 1 % of its DC value to half the edge, and the ladder's DC delay is the one
// the prototype states.
TEST(GaussianLadders, DelayIsNearlyConstantInThePassBand) {
    synthesis::ResponseRequest request;
    request.response = Response::Gaussian;
    request.order = 10;
    const synthesis::Prototype p = synthesis::synthesizePrototype(request, {true, 1, true});
    const long double atDc = response_check::groupDelay(p.first, 1e-3L);
    EXPECT_NEAR(static_cast<double>(atDc), p.delayAtDc, 1e-6 * p.delayAtDc);
    for (int i = 1; i <= 50; ++i) {
        const long double w = i / 100.0L;
        EXPECT_NEAR(static_cast<double>(response_check::groupDelay(p.first, w) / atDc), 1, 0.01) << "w " << w;
    }
}

} // namespace
