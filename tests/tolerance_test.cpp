// The Monte Carlo machinery apart from any response: the generator against
// its published outputs, the scatter of the parts, quantiles and yield
// against closed forms and scipy, and results that depend on the seed only.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "analysis/split_mix.h"
#include "analysis/tolerance.h"

using namespace analysis;
using ladder::Network;
using ladder::PartKind;

namespace {

// L1, C2, then an arm holding L3 in parallel with C3: parts in that order.
ladder::Ladder smallLadder() {
    ladder::Ladder l;
    l.source = ladder::End::resistor(50);
    l.load = ladder::End::resistor(50);
    l.arms.push_back({"L1", ladder::Placement::Series, Network::part(PartKind::Inductor, 1e-6)});
    l.arms.push_back({"C2", ladder::Placement::Shunt, Network::part(PartKind::Capacitor, 2e-9)});
    l.arms.push_back({"3", ladder::Placement::Series,
                      Network::combination(Network::Form::Parallel, {Network::part(PartKind::Inductor, 3e-6),
                                                                     Network::part(PartKind::Capacitor, 4e-9)})});
    return l;
}

std::vector<double> partValues(const ladder::Ladder& l) {
    std::vector<double> v;
    for (const auto& arm : l.arms) ladder::forEachPart(arm.network, [&](const Network& p, auto&) { v.push_back(p.value); });
    return v;
}

} // namespace

// The first outputs from seed 0 of the reference splitmix64.c (Vigna).
TEST(SplitMix, GivesTheReferenceSequence) {
    SplitMix64 g(0);
    EXPECT_EQ(g.next(), 0xe220a8397b1dcdafULL);
    EXPECT_EQ(g.next(), 0x6e789e6aa1b965f4ULL);
    EXPECT_EQ(g.next(), 0x06c45d188009454fULL);
}

TEST(SplitMix, UniformStepCoversTheUnitIntervalEvenly) {
    SplitMix64 g(12345);
    int buckets[10] = {};
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const double u = g.uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        ++buckets[static_cast<int>(u * 10)];
    }
    double chiSquare = 0;
    for (int b : buckets) chiSquare += (b - n / 10.0) * (b - n / 10.0) / (n / 10.0);
    EXPECT_LT(chiSquare, 27.9); // the 0.1 % point of chi-square with 9 degrees of freedom
    // Neighbouring trials' streams are unrelated: their first draws differ.
    EXPECT_NE(trialStream(1, 0).next(), trialStream(1, 1).next());
    EXPECT_NE(trialStream(1, 0).next(), trialStream(2, 0).next());
}

TEST(PartScatter, EveryPartStaysWithinItsToleranceAndSpansIt) {
    const ladder::Ladder nominal = smallLadder();
    const std::vector<double> exact = partValues(nominal);
    PartScatter scatter(nominal, Tolerances{0.05, 0.01});
    const double tolerance[] = {0.05, 0.01, 0.05, 0.01};
    std::vector<double> lowest(4, 10), highest(4, -10);
    for (uint64_t t = 0; t < 20000; ++t) {
        const std::vector<double> v = partValues(scatter.scatter(7, t));
        for (size_t i = 0; i < 4; ++i) {
            const double deviation = (v[i] / exact[i] - 1) / tolerance[i];
            ASSERT_GE(deviation, -1 - 1e-12);
            ASSERT_LE(deviation, 1 + 1e-12);
            lowest[i] = std::min(lowest[i], deviation);
            highest[i] = std::max(highest[i], deviation);
        }
    }
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_LT(lowest[i], -0.999);
        EXPECT_GT(highest[i], 0.999);
    }
    // The inductors' tolerance does not move the capacitors' draws.
    PartScatter other(nominal, Tolerances{0.2, 0.01});
    const std::vector<double> a = partValues(scatter.scatter(7, 3)), b = partValues(other.scatter(7, 3));
    EXPECT_EQ(a[1], b[1]);
    EXPECT_EQ(a[3], b[3]);
    EXPECT_NE(a[0], b[0]);
    // No tolerance, no change.
    PartScatter none(nominal, Tolerances{});
    EXPECT_EQ(partValues(none.scatter(7, 3)), exact);
}

TEST(Quantiles, InterpolateBetweenOrderStatistics) {
    const std::vector<float> v{1, 2, 3, 4, 5};
    EXPECT_DOUBLE_EQ(quantileOfSorted(v, 0.5), 3);
    EXPECT_DOUBLE_EQ(quantileOfSorted(v, 0.01), 1.04);
    EXPECT_DOUBLE_EQ(quantileOfSorted(v, 0.99), 4.96);
    EXPECT_DOUBLE_EQ(quantileOfSorted(v, 1.0), 5);
    EXPECT_DOUBLE_EQ(quantileOfSorted({7}, 0.01), 7);
}

TEST(Yield, WilsonIntervalMatchesClosedFormsAndScipy) {
    constexpr double z2 = 1.959963984540054 * 1.959963984540054;
    const Yield none = wilsonYield(0, 10);
    EXPECT_EQ(none.low, 0);
    EXPECT_NEAR(none.high, z2 / (10 + z2), 1e-12);
    const Yield all = wilsonYield(10, 10);
    EXPECT_NEAR(all.low, 10 / (10 + z2), 1e-12);
    EXPECT_NEAR(all.high, 1, 1e-12);
    // scipy.stats.binomtest(k, n).proportion_ci(method='wilson')
    const struct {
        uint64_t k, n;
        double low, high;
    } cases[] = {{8, 10, 0.4901624715366418, 0.9433178485456248}, {481, 1000, 0.45016456307559344, 0.5119808537468578}};
    for (const auto& c : cases) {
        const Yield y = wilsonYield(c.k, c.n);
        EXPECT_DOUBLE_EQ(y.share, double(c.k) / double(c.n));
        EXPECT_NEAR(y.low, c.low, 1e-12);
        EXPECT_NEAR(y.high, c.high, 1e-12);
    }
}

TEST(Yield, TheIntervalHoldsTheShareExactlyAtEveryEdge) {
    const struct {
        uint64_t k, n;
    } cases[] = {{0, 1}, {1, 1}, {0, 1000}, {1000, 1000}, {1, 1000}, {999, 1000}, {0, 10000000},
                 {10000000, 10000000}, {9999999, 10000000}, {1, 3}, {2, 3}, {7, 7}, {0, 7}};
    for (const auto& c : cases) {
        const Yield y = wilsonYield(c.k, c.n);
        SCOPED_TRACE(std::to_string(c.k) + " of " + std::to_string(c.n));
        EXPECT_LE(y.low, y.share);
        EXPECT_LE(y.share, y.high);
        EXPECT_GE(y.low, 0.0);
        EXPECT_LE(y.high, 1.0);
        if (c.k == 0) {
            EXPECT_EQ(y.low, 0.0);
        }
        if (c.k == c.n) {
            EXPECT_EQ(y.high, 1.0);
        }
        if (c.k > 0 && c.k < c.n) {
            EXPECT_TRUE(y.low < y.share && y.share < y.high);
        }
    }
    // One trial: the closed forms n / (n + z^2) and z^2 / (n + z^2) at n = 1.
    constexpr double z2 = 1.959963984540054 * 1.959963984540054;
    EXPECT_NEAR(wilsonYield(1, 1).low, 1 / (1 + z2), 1e-12);
    EXPECT_NEAR(wilsonYield(0, 1).high, z2 / (1 + z2), 1e-12);
}

namespace {

// Figures with known distributions: the relative deviation of L1 (uniform
// on [-t, t]) and the product of C2's and L3's factors.
MonteCarloRequest syntheticRequest(uint64_t trials, unsigned threads) {
    MonteCarloRequest r;
    r.tolerances = {0.1, 0.1};
    r.trials = trials;
    r.seed = 42;
    r.threads = threads;
    r.figureCount = 2;
    r.evaluate = [](const ladder::Ladder& l, double* f) {
        const std::vector<double> v = partValues(l);
        f[0] = v[0] / 1e-6 - 1;
        f[1] = (v[1] / 2e-9) * (v[2] / 3e-6);
    };
    r.meets = [](const double* f) { return f[0] < 0.05; };
    return r;
}

} // namespace

TEST(MonteCarlo, PercentilesAndYieldFollowTheDistributionOfTheParts) {
    const MonteCarloResult r = runMonteCarlo(smallLadder(), syntheticRequest(40000, 4));
    ASSERT_EQ(r.percentiles.size(), 2u);
    // Uniform on [-0.1, 0.1]: the p quantile is 0.2 p - 0.1; the error of
    // a sample quantile here is about 0.2 sqrt(p (1 - p) / n) < 0.0005.
    EXPECT_NEAR(r.percentiles[0][0], -0.098, 0.0006);
    EXPECT_NEAR(r.percentiles[0][1], 0, 0.002);
    EXPECT_NEAR(r.percentiles[0][2], 0.098, 0.0006);
    // The median of the product of two independent factors symmetric about 1 is below 1.
    EXPECT_LT(r.percentiles[1][1], 1);
    EXPECT_NEAR(r.percentiles[1][1], 1, 0.01);
    ASSERT_TRUE(r.yield);
    EXPECT_EQ(r.yield->trials, 40000u);
    EXPECT_NEAR(r.yield->share, 0.75, 0.01); // P(u < 0.05) for u uniform on [-0.1, 0.1]
    EXPECT_LT(r.yield->low, r.yield->share);
    EXPECT_GT(r.yield->high, r.yield->share);
}

TEST(MonteCarlo, TheSeedAloneDecidesTheResult) {
    const ladder::Ladder l = smallLadder();
    const MonteCarloResult one = runMonteCarlo(l, syntheticRequest(5001, 1));
    for (unsigned threads : {1u, 3u, 8u, 64u}) {
        const MonteCarloResult many = runMonteCarlo(l, syntheticRequest(5001, threads));
        EXPECT_EQ(many.percentiles, one.percentiles) << threads << " threads";
        EXPECT_EQ(many.yield->passed, one.yield->passed) << threads << " threads";
    }
    MonteCarloRequest otherSeed = syntheticRequest(5001, 1);
    otherSeed.seed = 43;
    EXPECT_NE(runMonteCarlo(l, otherSeed).percentiles, one.percentiles);
    // More threads than trials, and a single trial.
    const MonteCarloResult single = runMonteCarlo(l, syntheticRequest(1, 8));
    EXPECT_EQ(single.percentiles[0][0], single.percentiles[0][2]);
}

namespace {

// Figures of awkward distributions, each from the first part's draw u in
// [-1, 1): ties, signs, zeros of both signs, values at the float range's
// ends and values that share every leading bit but the last few.
struct FigureShape {
    const char* name;
    double (*of)(double u);
};

const FigureShape kShapes[] = {
    {"uniform", [](double u) { return u; }},
    {"few distinct values", [](double u) { return std::floor(u * 3); }},
    {"one value", [](double) { return 7.25; }},
    {"zeros of both signs and negatives", [](double u) { return u < 0 ? -0.0 : (u < 0.5 ? 0.0 : -u); }},
    {"the last bits only", [](double u) { return 1 + std::ldexp(std::floor((u + 1) * 8), -23); }},
    {"range ends", [](double u) { return u < -0.5 ? -1e300 : (u > 0.5 ? 1e300 : 1e-40 * u); }},
    {"not a number half the time", [](double u) { return u < 0 ? std::nan("") : u * 1e-30; }},
    {"heavy tail", [](double u) { return 1 / (1.0000001 - u); }},
};

// What a trial's figures are, from the first part's relative deviation.
double drawOf(const ladder::Ladder& l) { return partValues(l)[0] / 1e-6 - 1; }

// The percentiles the plain way: every figure kept as the run keeps it (a
// finite 32-bit real), sorted, and read off by the type-7 rule.
std::array<double, 3> sortedPercentiles(const FigureShape& shape, uint64_t trials) {
    PartScatter scatter(smallLadder(), Tolerances{1 - 1e-9, 0.1});
    std::vector<float> kept;
    for (uint64_t i = 0; i < trials; ++i) {
        double f = shape.of(drawOf(scatter.scatter(42, i)) / (1 - 1e-9));
        if (f != f) f = 0;
        kept.push_back(static_cast<float>(std::clamp<double>(f, -FLT_MAX, FLT_MAX)));
    }
    std::sort(kept.begin(), kept.end());
    return {quantileOfSorted(kept, 0.01), quantileOfSorted(kept, 0.5), quantileOfSorted(kept, 0.99)};
}

} // namespace

// The run's selection against a sort, for every shape at once (one figure
// each), on one and several threads, through both ways of giving the figures.
TEST(MonteCarlo, PercentilesEqualThoseOfASortOfTheKeptFigures) {
    const size_t shapes = std::size(kShapes);
    for (uint64_t trials : {1u, 2u, 3u, 100u, 20001u}) {
        MonteCarloRequest r;
        r.tolerances = {1 - 1e-9, 0.1};
        r.trials = trials;
        r.seed = 42;
        r.figureCount = shapes;
        r.evaluate = [](const ladder::Ladder& l, double* f) {
            const double u = drawOf(l) / (1 - 1e-9);
            for (size_t k = 0; k < std::size(kShapes); ++k) f[k] = kShapes[k].of(u);
        };
        std::vector<std::array<double, 3>> expected;
        for (const FigureShape& shape : kShapes) expected.push_back(sortedPercentiles(shape, trials));
        for (unsigned threads : {1u, 5u, 16u}) {
            r.threads = threads;
            const MonteCarloResult got = runMonteCarlo(smallLadder(), r);
            for (size_t k = 0; k < shapes; ++k)
                for (int j = 0; j < 3; ++j)
                    EXPECT_EQ(std::bit_cast<uint64_t>(got.percentiles[k][j] + 0.0),
                              std::bit_cast<uint64_t>(expected[k][j] + 0.0))
                        << kShapes[k].name << ", " << trials << " trials, " << threads << " threads, percentile " << j
                        << ": " << got.percentiles[k][j] << " against " << expected[k][j];
        }
        // A figure function made once a thread gives the same.
        MonteCarloRequest perThread = r;
        perThread.evaluate = nullptr;
        perThread.evaluatorFor = [](const ladder::Ladder& trial) -> MonteCarloRequest::TrialFunction {
            return [&trial](double* f) {
                const double u = drawOf(trial) / (1 - 1e-9);
                for (size_t k = 0; k < std::size(kShapes); ++k) f[k] = kShapes[k].of(u);
            };
        };
        perThread.threads = 3;
        EXPECT_EQ(runMonteCarlo(smallLadder(), perThread).percentiles, expected) << trials << " trials";
    }
}

// A failing figure function ends the run with its error, whichever thread it is on.
TEST(MonteCarlo, AFailingTrialEndsTheRunWithItsError) {
    for (unsigned threads : {1u, 4u}) {
        MonteCarloRequest r = syntheticRequest(10000, threads);
        r.evaluate = [](const ladder::Ladder& l, double*) {
            if (drawOf(l) > 0.0999) throw std::runtime_error("trial failed");
        };
        EXPECT_THROW(runMonteCarlo(smallLadder(), r), std::runtime_error) << threads << " threads";
    }
}
