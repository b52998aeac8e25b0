// The key figures measured quickly enough for a Monte Carlo run: the rules
// of keyFigures (the pass band in x = sin(phi), ripple as the largest local
// maximum above the pass-band minimum, the 3 dB point from the middle
// outwards) on 33 samples a branch, with each extreme refined by two
// parabola steps and the 3 dB point by false position. Some fifty loss
// evaluations instead of thousands; the figures agree with keyFigures to
// about a thousandth of a dB (tested).
#pragma once

#include "analysis/response.h"

namespace analysis {

KeyFigures trialFigures(const ladder::Ladder& ladder, const FigureRequest& request, const PartLosses& losses = {});

} // namespace analysis
