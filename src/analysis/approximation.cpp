// The deviation is sampled on an even grid of the band variable, where the
// ideal response changes evenly, then the largest sample refined with
// Brent's method between its neighbours; an edge is the first crossing of
// its level on a grid from far outside, refined as a root.
#include "analysis/approximation.h"

#include <cmath>
#include <numbers>

#include "analysis/bracketed_search.h"

namespace analysis {

namespace {

constexpr int kBandSamples = 2000;   // over x in [-1, 1]
constexpr int kEdgeSamples = 3000;   // over x in [1, kOutside] on each side
constexpr double kOutside = 6;

} // namespace

double bandFrequency(const ladder::Band& band, double x) {
    const double half = x * band.bw / 2;
    return half + std::sqrt(half * half + band.f0 * band.f0);
}

double idealBandPassLossDb(const ResponseProbe& ideal, const ladder::Band& band, double hz) {
    const double x = (hz / band.f0 - band.f0 / hz) * band.f0 / band.bw;
    return ideal.lossDb(std::fabs(x) / (2 * std::numbers::pi));
}

double ladderBandEdge(const ResponseProbe& probe, const ladder::Band& band, double levelDb, bool upper) {
    const double sign = upper ? 1 : -1;
    const auto excess = [&](double x) { return probe.lossDb(bandFrequency(band, sign * x)) - levelDb; };
    double outer = kOutside, fOuter = excess(outer);
    if (!(fOuter > 0)) return bandFrequency(band, sign * outer);
    for (int i = kEdgeSamples - 1; i >= 0; --i) {
        const double x = i * kOutside / kEdgeSamples;
        const double fx = excess(x);
        if (!(fx > 0)) {
            // excess(x) <= 0 < excess(outer): the root between, as -excess.
            const double root = rootBetween([&](double t) { return -excess(t); }, outer, -fOuter, x, -fx);
            return bandFrequency(band, sign * root);
        }
        outer = x, fOuter = fx;
    }
    return bandFrequency(band, 0);
}

ladder::Approximation measureApproximation(const ladder::Ladder& l, const ladder::Ladder& idealLowPass,
                                           const ladder::Band& band) {
    const ResponseProbe probe(l);
    const ResponseProbe ideal(idealLowPass);
    const auto deviation = [&](double x) {
        const double hz = bandFrequency(band, x);
        return std::fabs(probe.lossDb(hz) - idealBandPassLossDb(ideal, band, hz));
    };
    std::vector<double> d(kBandSamples + 1);
    for (int i = 0; i <= kBandSamples; ++i) d[i] = deviation(-1 + 2.0 * i / kBandSamples);
    int best = 0;
    for (int i = 1; i <= kBandSamples; ++i)
        if (d[i] > d[best]) best = i;
    double largest = d[best];
    if (best > 0 && best < kBandSamples) {
        const auto x = [&](int i) { return -1 + 2.0 * i / kBandSamples; };
        largest = std::max(largest, largestNear(deviation, x(best - 1), d[best - 1], x(best), d[best], x(best + 1),
                                                d[best + 1])
                                        .value);
    }
    const double level = ideal.lossDb(1 / (2 * std::numbers::pi));
    ladder::Approximation a;
    a.passBandDeviationDb = largest;
    a.f1Error = (ladderBandEdge(probe, band, level, false) - band.f1) / band.bw;
    a.f2Error = (ladderBandEdge(probe, band, level, true) - band.f2) / band.bw;
    return a;
}

} // namespace analysis
