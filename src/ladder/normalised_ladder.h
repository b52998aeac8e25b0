// The normalised low-pass ladders behind a closed-form low-pass design: the
// prototype's g-values on each variant's arms, with the variant's kinds,
// placements and ends, at the impedance level its values were scaled to.
// A frequency transformation of these gives the design's other filter types.
#pragma once

#include <vector>

#include "ladder/ladder.h"

namespace ladder {

struct NormalisedLadder {
    Ladder ladder; // 1 ohm at the level's end, cut-off 1 rad/s
    double ohms;   // the resistance the normalised 1 ohm stands for
};

// Variant `index` (0 for variant 1) of a low-pass design with prototype g.
// A doubly terminated variant 1 is scaled at its source resistance with g1
// next to the source, variant 2 at its load resistance with g1 next to the
// load; a singly terminated variant at its one resistance with g1 next to it.
NormalisedLadder normalisedVariant(const Ladder& lowPass, const std::vector<double>& g, bool singly, int index);

} // namespace ladder
