// How far a band-pass ladder is from the ideal response of the filter it
// stands for: the low-pass prototype's loss at the band-pass variable
// (f/f0 - f0/f) f0/bw, both measured with the response engine.
#pragma once

#include "analysis/response.h"
#include "ladder/design.h"

namespace analysis {

// The ideal loss at f: the normalised low-pass ladder at the band variable.
double idealBandPassLossDb(const ResponseProbe& idealLowPass, const ladder::Band& band, double hz);

// The frequency of the band variable x (negative below the centre).
double bandFrequency(const ladder::Band& band, double x);

// The largest |ladder loss - ideal loss| over [f1, f2] (sampled densely,
// the largest sample refined), and the ladder's edges: where its loss,
// coming in from outside the band, first falls to the ideal loss at the
// edges (the ripple, or 3 dB); each as (edge - asked edge) / bw.
ladder::Approximation measureApproximation(const ladder::Ladder& ladder, const ladder::Ladder& idealLowPass,
                                           const ladder::Band& band);

// The ladder's edge on one side, as above (Hz).
double ladderBandEdge(const ResponseProbe& ladder, const ladder::Band& band, double levelDb, bool upper);

} // namespace analysis
