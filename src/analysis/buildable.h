// A design made buildable: its ladders on standard values (snapped or
// re-tuned), the key figures of the exact and the chosen ladders, and what
// the part tolerances do to the chosen ones.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/response.h"
#include "analysis/retune.h"
#include "analysis/tolerance.h"
#include "ladder/design.h"

namespace analysis {

struct BuildRequest {
    SeriesChoice series; // both empty: the exact values
    bool retune = false;
    std::optional<Tolerances> tolerances; // empty: no Monte Carlo run
    uint64_t trials = 1000;
    uint64_t seed = 1;
    unsigned threads = 1;
    std::optional<double> maxRippleDb;
    std::optional<double> minAttenuationDb;
    std::optional<double> maxLossAtFcDb;
    std::optional<double> minReturnLossDb;

    // A trial passes when it meets every criterion given.
    bool anyCriterion() const { return maxRippleDb || minAttenuationDb || maxLossAtFcDb || minReturnLossDb; }

    bool anySeries() const { return series.inductors || series.capacitors; }
    bool anything() const { return anySeries() || tolerances; }
};

struct VariantBuild {
    ladder::Ladder exact;   // the design's own values
    KeyFigures figures;      // of the chosen ladder
    KeyFigures figuresExact;
    // The re-tuning measure (see LossDeviation) of plain snapping and of
    // the chosen ladder, and how the search went.
    std::optional<RetuneResult> retune;
    std::optional<MonteCarloResult> tolerance;
};

struct BuildReport {
    BuildRequest request;
    FigureRequest figureRequest;
    double measureEndX = 2;  // where the re-tuning measure ends, in the low-pass variable
    // The json names of the Monte Carlo figures, in the order of
    // MonteCarloResult::percentiles.
    std::vector<std::string> figureNames;
    std::vector<VariantBuild> variants;
};

// The figures in the order of figureNames: loss at Fc, 3 dB frequency,
// ripple, smallest return loss, and with a stop frequency the attenuation.
std::vector<std::string> figureNamesFor(const FigureRequest& request);

// Replaces the design's variants by their chosen ladders (when a series is
// asked for) and measures both; then the Monte Carlo run around the chosen
// values.
BuildReport buildDesign(ladder::Design& design, const BuildRequest& request, const FigureRequest& figureRequest,
                        const PartLosses& losses = {});

} // namespace analysis
