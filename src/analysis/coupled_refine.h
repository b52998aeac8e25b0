// Optimising a coupled-resonator ladder on its own response: the couplings
// and the tuning part of every resonator move (the part held at the value
// asked for stays) until the pass band shows the asked ripple (or 3 dB at
// the edges) and the edges fall where they were asked, as the ideal filter
// has them. NLopt's BOBYQA on the logarithms of the values: deterministic,
// one thread.
#pragma once

#include "ladder/coupled_resonators.h"
#include "ladder/design.h"

namespace analysis {

struct RefineOutcome {
    ladder::Ladder ladder;
    double measure = 0;     // the final value of the objective
    int evaluations = 0;
};

RefineOutcome refineCoupled(const ladder::Ladder& start, const ladder::Ladder& idealLowPass, const ladder::Band& band,
                            ladder::Topology topology, ladder::PartKind fixedKind);

} // namespace analysis
