// The objective is a sum of squares on an even grid of the band variable:
// the loss at the two asked edges against the ideal's edge level, and
// inside the band either every local maximum and minimum of the loss
// against the ideal's ripple levels (a rippled response), or the loss
// against the ideal's (one without ripple). Extremes are read from the
// samples through a parabola, which keeps the objective continuous.
#include "analysis/coupled_refine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlopt.hpp>

#include "analysis/approximation.h"

namespace analysis {

namespace {

constexpr int kGrid = 400; // intervals over x in [-1, 1]

double gridX(int i) { return -1 + 2.0 * i / kGrid; }

constexpr double kSkirtXs[] = {1.5, 2.0};

struct Extremes {
    std::vector<double> maxima, minima;
};

Extremes extremesOf(const std::vector<double>& y) {
    Extremes e;
    for (size_t i = 1; i + 1 < y.size(); ++i) {
        const double a = y[i - 1], b = y[i], c = y[i + 1];
        // Rounding in a flat stretch (the middle of a high-order maximally
        // flat response) makes no extreme.
        constexpr double kFlat = 1e-9;
        const bool top = b > a + kFlat && b >= c, bottom = b < a - kFlat && b <= c;
        if (!top && !bottom) continue;
        const double curvature = a - 2 * b + c;
        const double vertex = curvature != 0 ? b - (c - a) * (c - a) / (8 * curvature) : b;
        (top ? e.maxima : e.minima).push_back(vertex);
    }
    return e;
}

struct Target {
    double edgeDb = 0;
    bool rippled = false;
    double rippleMaxDb = 0, rippleMinDb = 0;
    std::vector<double> idealDb; // on the grid
    double skirtDb[2] = {0, 0};  // at kSkirtX
};

Target targetOf(const ResponseProbe& ideal) {
    Target t;
    for (int i = 0; i <= kGrid; ++i) t.idealDb.push_back(ideal.lossDb(std::fabs(gridX(i)) / (2 * std::numbers::pi)));
    t.edgeDb = t.idealDb.back();
    for (size_t k = 0; k < 2; ++k) t.skirtDb[k] = ideal.lossDb(kSkirtXs[k] / (2 * std::numbers::pi));
    const Extremes e = extremesOf(t.idealDb);
    t.rippled = !e.maxima.empty();
    if (t.rippled) {
        t.rippleMaxDb = *std::max_element(e.maxima.begin(), e.maxima.end());
        t.rippleMinDb = e.minima.empty() ? *std::min_element(t.idealDb.begin(), t.idealDb.end())
                                         : *std::min_element(e.minima.begin(), e.minima.end());
    }
    return t;
}

std::vector<double> bandLosses(const ladder::Ladder& l, const ladder::Band& band) {
    const ResponseProbe probe(l);
    std::vector<double> y(kGrid + 1);
    for (int i = 0; i <= kGrid; ++i) y[i] = probe.lossDb(bandFrequency(band, gridX(i)));
    return y;
}

// The skirt points: the loss on the steeper side at these band variables
// must not fall below the ideal's.
constexpr const double (&kSkirtX)[2] = kSkirtXs;

double objective(const ladder::Ladder& l, const ladder::Band& band, const Target& t) {
    const std::vector<double> y = bandLosses(l, band);
    double sum = 10 * (std::pow(y.front() - t.edgeDb, 2) + std::pow(y.back() - t.edgeDb, 2));
    double shape = 0;
    for (int i = 0; i <= kGrid; ++i) shape += std::pow(y[i] - t.idealDb[i], 2);
    shape /= kGrid + 1;
    if (t.rippled) {
        const Extremes e = extremesOf(y);
        for (double m : e.maxima) sum += std::pow(m - t.rippleMaxDb, 2);
        for (double m : e.minima) sum += std::pow(m - t.rippleMinDb, 2);
        sum += 1e-3 * shape;
    } else {
        // The shape only guides; no loss inside the band above the edges'.
        sum += 0.01 * shape;
        for (int i = 1; i < kGrid; ++i)
            if (y[i] > t.edgeDb) sum += 100 * std::pow(y[i] - t.edgeDb, 2);
    }
    // Outside the band the loss stays above the edges' (no second pass band
    // beside the first).
    const ResponseProbe probe(l);
    for (int i = 1; i <= 40; ++i) {
        const double x = std::pow(6.0, i / 40.0) * (1 + 0.02 * (40 - i) / 40);
        for (double side : {-1.0, 1.0}) {
            const double loss = probe.lossDb(bandFrequency(band, side * x));
            if (loss < t.edgeDb) sum += 10 * std::pow(t.edgeDb - loss, 2);
        }
    }
    for (size_t k = 0; k < std::size(kSkirtX); ++k) {
        const double steeper = std::max(probe.lossDb(bandFrequency(band, -kSkirtX[k])),
                                        probe.lossDb(bandFrequency(band, kSkirtX[k])));
        // Aimed a thousandth of a dB above the ideal, so that the optimum
        // does not sit on the boundary.
        const double wanted = t.skirtDb[k] + 1e-3;
        if (steeper < wanted) sum += 10 * std::pow(wanted - steeper, 2);
    }
    return std::isfinite(sum) ? sum : 1e300;
}

// The parts that move: every coupling, and the part of each resonator
// that is not held at the asked value.
std::vector<ladder::Network*> movingParts(ladder::Ladder& l, ladder::PartKind fixedKind) {
    std::vector<ladder::Network*> parts;
    for (ladder::Arm& arm : l.arms) {
        if (arm.network.isPart()) {
            parts.push_back(&arm.network);
            continue;
        }
        for (ladder::Network& p : arm.network.parts)
            if (p.isPart() && p.kind != fixedKind) parts.push_back(&p);
    }
    return parts;
}

struct Problem {
    ladder::Ladder ladder;
    std::vector<ladder::Network*> parts;
    std::vector<double> start;
    const ladder::Band* band;
    const Target* target;
    // A unit of x moves a value by this share: the relative bandwidth, so
    // that a unit moves a resonance by some fraction of the band whatever
    // its width.
    double scale = 1;
    int evaluations = 0;

    void place(const std::vector<double>& x) {
        for (size_t i = 0; i < parts.size(); ++i) parts[i]->value = start[i] * std::exp(scale * x[i]);
    }
};

double evaluate(const std::vector<double>& x, std::vector<double>&, void* data) {
    Problem& p = *static_cast<Problem*>(data);
    ++p.evaluations;
    p.place(x);
    return objective(p.ladder, *p.band, *p.target);
}

} // namespace

RefineOutcome refineCoupled(const ladder::Ladder& start, const ladder::Ladder& idealLowPass, const ladder::Band& band,
                            ladder::Topology, ladder::PartKind fixedKind) {
    const ResponseProbe ideal(idealLowPass);
    const Target target = targetOf(ideal);
    Problem p{start, {}, {}, &band, &target, band.bw / band.f0};
    p.parts = movingParts(p.ladder, fixedKind);
    for (const ladder::Network* n : p.parts) p.start.push_back(n->value);
    const unsigned n = static_cast<unsigned>(p.parts.size());
    std::vector<double> x(n, 0.0);
    double best = objective(p.ladder, band, target);
    // Rounds of BOBYQA from the last optimum with a fresh trust region: a
    // round that stalls on a kink of the objective (two extremes merging)
    // starts again from where it stopped.
    for (int round = 0; round < 4; ++round) {
        nlopt::opt opt(nlopt::LN_BOBYQA, n);
        // Within a factor of e^3 of the start.
        opt.set_lower_bounds(std::vector<double>(n, -3.0 / p.scale));
        opt.set_upper_bounds(std::vector<double>(n, 3.0 / p.scale));
        opt.set_min_objective(evaluate, &p);
        opt.set_initial_step(round == 0 ? 0.05 : 0.005);
        // Squared residuals of 1e-6 dB are far inside every goal.
        opt.set_stopval(1e-12);
        opt.set_xtol_abs(1e-9);
        opt.set_ftol_rel(1e-7);
        opt.set_maxeval(200 * static_cast<int>(n) + 1000);
        std::vector<double> trial = x;
        double value = best;
        try {
            opt.optimize(trial, value);
        } catch (const std::exception&) {
            // A round that fails keeps the best point so far.
            value = best;
            trial = x;
        }
        if (!(value < best) || value <= 1e-12) {
            if (value < best) best = value, x = trial;
            break;
        }
        const bool small = best - value < 1e-3 * best;
        best = value;
        x = trial;
        if (small) break;
    }
    p.place(x);
    return {p.ladder, best, p.evaluations};
}

bool GoalFit::met() const {
    return rippleErrorDb <= 0.01 && std::fabs(f1Error) <= 1e-3 && std::fabs(f2Error) <= 1e-3 && skirtMarginDb >= -1e-9;
}

GoalFit goalFit(const ladder::Ladder& l, const ladder::Ladder& idealLowPass, const ladder::Band& band) {
    const ResponseProbe ideal(idealLowPass);
    const ResponseProbe probe(l);
    const Target target = targetOf(ideal);
    GoalFit fit;
    // A finer grid than the objective's, so that the check is not the objective's own.
    constexpr int kFine = 4000;
    std::vector<double> y(kFine + 1);
    for (int i = 0; i <= kFine; ++i) y[i] = probe.lossDb(bandFrequency(band, -1 + 2.0 * i / kFine));
    if (target.rippled) {
        const Extremes e = extremesOf(y);
        for (double m : e.maxima) fit.rippleErrorDb = std::max(fit.rippleErrorDb, std::fabs(m - target.rippleMaxDb));
        for (double m : e.minima) fit.rippleErrorDb = std::max(fit.rippleErrorDb, std::fabs(m - target.rippleMinDb));
        if (e.maxima.empty()) fit.rippleErrorDb = target.rippleMaxDb - target.rippleMinDb;
    } else {
        fit.rippleErrorDb = std::max(0.0, *std::max_element(y.begin(), y.end()) - target.edgeDb);
    }
    fit.f1Error = (ladderBandEdge(probe, band, target.edgeDb, false) - band.f1) / band.bw;
    fit.f2Error = (ladderBandEdge(probe, band, target.edgeDb, true) - band.f2) / band.bw;
    fit.skirtMarginDb = INFINITY;
    for (double x : kSkirtXs) {
        const double wanted = ideal.lossDb(x / (2 * std::numbers::pi));
        const double steeper = std::max(probe.lossDb(bandFrequency(band, -x)), probe.lossDb(bandFrequency(band, x)));
        fit.skirtMarginDb = std::min(fit.skirtMarginDb, steeper - wanted);
    }
    return fit;
}

} // namespace analysis
