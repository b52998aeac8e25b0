// Optimising a coupled-resonator ladder on its own response: the couplings
// and the tuning part of every resonator move (the part held at the value
// asked for stays) until the pass band shows the asked ripple (or 3 dB at
// the edges) and the edges fall where they were asked, as the ideal filter
// has them. NLopt's BOBYQA on the logarithms of the values: no random
// steps, one thread, so the same answers give the same values everywhere.
#pragma once

#include "ladder/coupled_resonators.h"
#include "ladder/design.h"

namespace analysis {

struct RefineOutcome {
    ladder::Ladder ladder;
    double measure = 0; // the final value of the objective
    int evaluations = 0;
};

RefineOutcome refineCoupled(const ladder::Ladder& start, const ladder::Ladder& idealLowPass, const ladder::Band& band,
                            ladder::Topology topology, ladder::PartKind fixedKind);

// How a band-pass ladder meets what was asked of it: the ripple (every
// local maximum and minimum of the loss inside the band against the
// ideal's; a response without ripple: the largest loss in the band against
// the edge level), the edges as shares of the width, and how far the loss
// on the steeper skirt stays above the ideal's (at 1.5 and 2 times the
// half-width out; negative: shallower).
struct GoalFit {
    double rippleErrorDb = 0;
    double f1Error = 0;
    double f2Error = 0;
    double skirtMarginDb = 0;
    // Ripple within 0.01 dB, edges within 0.1 % of the width, the skirt
    // at least as steep.
    bool met() const;
};

GoalFit goalFit(const ladder::Ladder& ladder, const ladder::Ladder& idealLowPass,
                                  const ladder::Band& band);

} // namespace analysis
