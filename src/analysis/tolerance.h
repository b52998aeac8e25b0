// What part tolerances do to a ladder: a Monte Carlo run in which every
// part varies independently and uniformly within its tolerance around its
// value, the figures of every trial, their percentiles, and the share of
// trials that meet a requirement with its 95% confidence interval.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ladder/ladder.h"

namespace analysis {

// Tolerances as fractions of the value (0.01 for 1 %).
struct Tolerances {
    double inductor = 0;
    double capacitor = 0;
};

// Sets every part of trial (a copy of nominal) to nominal * (1 + t (2u - 1))
// with u uniform on [0, 1) from the stream, one draw per part in the
// ladder's order (arms from the source, then depth first), whatever the
// tolerance of its kind, so that changing one kind's tolerance leaves the
// other kind's draws alone.
class PartScatter {
public:
    PartScatter(const ladder::Ladder& nominal, const Tolerances& tolerances);
    const ladder::Ladder& scatter(uint64_t seed, uint64_t trial);
    const ladder::Ladder& ladder() const { return trial_; }

private:
    ladder::Ladder trial_;
    std::vector<double*> values_;
    std::vector<double> nominal_;
    std::vector<double> tolerance_;
};

struct MonteCarloRequest {
    Tolerances tolerances;
    uint64_t trials = 1000;
    uint64_t seed = 1;
    unsigned threads = 1;
    size_t figureCount = 0;
    // The figures of one ladder, figureCount of them; called from several
    // threads at once, each with its own ladder and figures.
    std::function<void(const ladder::Ladder&, double* figures)> evaluate;
    // Instead of evaluate: made once on each thread for the ladder that
    // thread scatters (the same object every trial, its part values changed
    // in place), the figures of that ladder each trial, so that what a
    // thread can keep from trial to trial is made once.
    using TrialFunction = std::function<void(double* figures)>;
    std::function<TrialFunction(const ladder::Ladder& trial)> evaluatorFor;
    // Whether a trial's figures meet the requirement; empty: no yield.
    std::function<bool(const double* figures)> meets;
};

// The share of trials that met the requirement and its 95% Wilson score
// interval.
struct Yield {
    uint64_t passed = 0;
    uint64_t trials = 0;
    double share = 0;
    double low = 0;
    double high = 0;
};

struct MonteCarloResult {
    // For each figure its 1st, 50th and 99th percentile.
    std::vector<std::array<double, 3>> percentiles;
    std::optional<Yield> yield;
};

// Trial i always uses trialStream(seed, i), and the figures are gathered
// by trial number, so the result depends on the seed and not on the threads.
MonteCarloResult runMonteCarlo(const ladder::Ladder& nominal, const MonteCarloRequest& request);

// The p-th quantile (p in [0, 1]) of sorted values, linear between the
// order statistics at (n - 1) p (the common "type 7" rule).
double quantileOfSorted(const std::vector<float>& sorted, double p);

// The 95% Wilson score interval of passed out of trials (z = 1.959964).
Yield wilsonYield(uint64_t passed, uint64_t trials);

} // namespace analysis
