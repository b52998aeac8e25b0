// Standard values for a whole ladder: every part snapped to its series,
// and the re-tuning search among each part's two neighbouring values for
// the ladder whose loss stays closest to the exact design's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/response.h"
#include "analysis/standard_values.h"
#include "ladder/ladder.h"

namespace analysis {

// The series of each kind; a kind without one keeps its exact values.
struct SeriesChoice {
    std::optional<Series> inductors;
    std::optional<Series> capacitors;
};

// Every part of a kind with a series replaced by its log-nearest value.
ladder::Ladder snapLadder(const ladder::Ladder& exact, const SeriesChoice& choice);

// The measure the search minimises: 10 times the largest loss deviation
// (dB) from the exact ladder over the pass band (x = 0 to 1 in the
// low-pass variable, 48 points, or 8 a part, crowding to the edge) plus the
// largest one beyond it up to the stop frequency, or to x = 2 without one
// (24 points, log spaced). Refined, every sampled largest deviation inside
// the grid is then narrowed by Brent's method, so the figure is the true
// largest deviation rather than the grid's (the frequencies where either
// ladder's arms block are visited too); a coarse measure for ranking
// many candidates leaves that out. The grid and the exact ladder's losses
// on it are computed once.
class LossDeviation {
public:
    LossDeviation(const ladder::Ladder& exact, const FigureRequest& request, int passPoints = 48, int beyondPoints = 24,
                  bool refined = true);
    double operator()(const ladder::Ladder& candidate) const;
    // The far end of the measure in x (the stop frequency's, or 2).
    double beyondEnd() const { return beyondEnd_; }

private:
    // One stretch of the grid: its points in a variable t, which maps to
    // frequency by hzAt; the exact losses there.
    struct Stretch {
        bool upper = true, beyond = false;
        std::vector<double> t, hz, exact;
    };
    double largestOn(const Stretch& s, const ladder::Ladder& candidate) const;
    double hzAt(const Stretch& s, double t) const;
    // Where hz lies on the stretch in its variable, if it does.
    std::optional<double> placeOf(const Stretch& s, double hz) const;

    ladder::Ladder exact_;
    FigureRequest request_;
    std::vector<Stretch> pass_, beyond_;
    std::vector<double> exactBlocking_; // where the exact ladder blocks
    double beyondEnd_ = 2;
    bool refined_ = true;
};

// Where the measure ends in the low-pass variable: the stop frequency's x, or 2.
double lossDeviationEnd(const FigureRequest& request);

struct RetuneResult {
    ladder::Ladder ladder;      // the chosen one
    double snappedMeasure = 0;  // LossDeviation of plain snapping
    double measure = 0;         // LossDeviation of the chosen ladder
    uint64_t laddersSearched = 0;
    bool exhaustive = true;     // all 2^n combinations, or one part at a time
};

// Up to kExhaustiveParts parts free to move: every combination of their
// neighbours, ranked on a coarse grid, the best few (and plain snapping)
// ranked again on the refined measure. More parts (band ladders): from
// plain snapping, one part at a time to its other neighbour while that
// helps on the unrefined grid, the outcome kept only if it beats plain
// snapping on the refined measure. Never worse than plain snapping on the
// refined measure.
inline constexpr int kExhaustiveParts = 14;
RetuneResult retuneLadder(const ladder::Ladder& exact, const SeriesChoice& choice, const FigureRequest& request);

} // namespace analysis
