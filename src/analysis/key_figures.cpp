// The key figures of a ladder, measured on its response (never taken from
// the ideal formula), so that lossy parts and rounded values show.
//
// The pass band is sampled in the low-pass variable x = sin(phi), phi
// uniform on [0, pi/2]: x = 0 is the middle of the pass band (0 Hz, infinity
// for a high-pass, the centre of a band-pass), x = 1 its edge, and the
// samples crowd towards the edge as the ripples of a Chebyshev ladder do.
// Extremes found among the samples are then refined by golden-section
// search, the 3 dB point by bisection.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "analysis/band_variable.h"
#include "analysis/response.h"

namespace analysis {

using namespace ladder;

namespace {

// A Chebyshev ladder of order 12 has its extremes pi/24 apart in phi: 401
// samples put some 17 between neighbours, enough to bracket each one for
// the refinement.
constexpr int kSamples = 401;
constexpr double kHalfPi = std::numbers::pi / 2;

// The maximum of f on [a, b] (f unimodal there), by golden-section search.
double maximumOn(const std::function<double(double)>& f, double a, double b) {
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double c = b - ratio * (b - a), d = a + ratio * (b - a);
    double fc = f(c), fd = f(d);
    for (int i = 0; i < 80 && b - a > 1e-15; ++i) {
        if (fc > fd) {
            b = d, d = c, fd = fc;
            c = b - ratio * (b - a), fc = f(c);
        } else {
            a = c, c = d, fc = fd;
            d = a + ratio * (b - a), fd = f(d);
        }
    }
    return std::max({fc, fd, f(a), f(b)});
}

double phiAt(int i) { return kHalfPi * i / (kSamples - 1); }

struct Branch {
    std::vector<double> loss, returnLoss;
};

} // namespace

KeyFigures keyFigures(const Ladder& l, const FigureRequest& r, const PartLosses& losses) {
    KeyFigures k;
    k.lossAtFcDb = ladderLossDb(l, r.fcHz, losses);
    if (r.stopHz) k.attenuationAtStopDb = ladderLossDb(l, *r.stopHz, losses);
    // A high-pass has its middle at infinity, where no delay is left.
    if (r.filter != FilterKind::HighPass && r.filter != FilterKind::BandStop)
        k.delayAtCentreS = ladderResponse(l, {frequencyAtVariable(r, 0, true)}, losses).front().groupDelayS;

    std::vector<Branch> branches;
    for (bool upper : {true, false}) {
        if (!upper && !hasTwoBranches(r.filter)) break;
        std::vector<double> frequencies(kSamples);
        for (int i = 0; i < kSamples; ++i) frequencies[i] = frequencyAtVariable(r, std::sin(phiAt(i)), upper);
        Branch b;
        for (const ResponsePoint& p : ladderResponse(l, frequencies, losses)) {
            b.loss.push_back(p.lossDb);
            b.returnLoss.push_back(p.returnLossDb);
        }
        branches.push_back(std::move(b));
    }

    // Refines the largest of f's sample values near sample i of a branch.
    auto refined = [&](bool upper, int i, const std::function<double(const ResponsePoint&)>& f) {
        const auto at = [&](double phi) {
            return f(ladderResponse(l, {frequencyAtVariable(r, std::sin(phi), upper)}, losses).front());
        };
        return maximumOn(at, phiAt(std::max(i - 1, 0)), phiAt(std::min(i + 1, kSamples - 1)));
    };
    const auto minusLoss = [](const ResponsePoint& p) { return -p.lossDb; };
    const auto plusLoss = [](const ResponsePoint& p) { return p.lossDb; };
    const auto minusReturnLoss = [](const ResponsePoint& p) { return -p.returnLossDb; };

    double passMin = kMaxLossDb, largestPeak = -kMaxLossDb, returnMin = kMaxLossDb;
    for (size_t n = 0; n < branches.size(); ++n) {
        const bool upper = n == 0;
        const Branch& b = branches[n];
        // Every local minimum of the loss and of the return loss is refined,
        // not only the lowest sample: an equal-ripple ladder has several
        // almost equal ones, and the samples need not pick the lowest.
        for (int i = 0; i < kSamples; ++i) {
            const bool first = i == 0, last = i + 1 == kSamples;
            if ((first || b.loss[i] <= b.loss[i - 1]) && (last || b.loss[i] < b.loss[i + 1]))
                passMin = std::min(passMin, -refined(upper, i, minusLoss));
            if ((first || b.returnLoss[i] <= b.returnLoss[i - 1]) && (last || b.returnLoss[i] < b.returnLoss[i + 1]))
                returnMin = std::min(returnMin, -refined(upper, i, minusReturnLoss));
        }
        // Local maxima inside the band, and the middle of the band if the
        // loss falls away from it; never the edge, where the loss is rising.
        for (int i = 0; i + 1 < kSamples; ++i) {
            const bool peak = b.loss[i] > b.loss[i + 1] && (i == 0 || b.loss[i] >= b.loss[i - 1]);
            if (peak) largestPeak = std::max(largestPeak, refined(upper, i, plusLoss));
        }
    }
    k.minReturnLossDb = returnMin;
    // Below 1e-9 dB a "ripple" is the rounding of a flat loss.
    k.rippleDb = largestPeak > passMin + 1e-9 ? largestPeak - passMin : 0;

    // From the middle of the pass band outwards on the first branch (the
    // upper side of a band-pass, the lower of a band-stop) until the loss
    // reaches the 3 dB level; then bisection between the two samples.
    const bool upper = r.filter != FilterKind::BandStop;
    const double level = passMin + 3.01;
    const auto lossAt = [&](double x) { return ladderLossDb(l, frequencyAtVariable(r, x, upper), losses); };
    // The pass band's samples are at hand on that branch; beyond its edge
    // the search steps on by 1 % at a time.
    const std::vector<double>& sampled = branches[upper || !hasTwoBranches(r.filter) ? 0 : 1].loss;
    double before = 0;
    for (int i = 0; i < kSamples + 1400; ++i) {
        const double x = i < kSamples ? std::sin(phiAt(i)) : std::pow(1.01, i - kSamples + 1);
        if ((i < kSamples ? sampled[i] : lossAt(x)) >= level) {
            double a = before, b = x;
            for (int step = 0; step < 200 && b - a > 1e-15 * b; ++step) {
                const double middle = (a + b) / 2;
                (lossAt(middle) >= level ? b : a) = middle;
            }
            k.f3dbHz = frequencyAtVariable(r, (a + b) / 2, upper);
            break;
        }
        before = x;
    }
    return k;
}

} // namespace analysis
