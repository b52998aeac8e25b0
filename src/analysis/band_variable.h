// The low-pass variable of a filter: x = 0 in the middle of the pass band
// (0 Hz, infinity for a high-pass, the centre of a band), x = 1 at its edge,
// x > 1 beyond it; a band has an upper and a lower branch.
#pragma once

#include "analysis/response.h"

namespace analysis {

bool hasTwoBranches(ladder::FilterKind filter);
// The frequency at x >= 0 on one branch (low- and high-pass: upper only).
double frequencyAtVariable(const FigureRequest& request, double x, bool upper);
// The x of a frequency (its branch does not matter).
double variableAtFrequency(const FigureRequest& request, double hz);

} // namespace analysis
