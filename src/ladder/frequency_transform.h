// From a normalised low-pass ladder (1 ohm source level, cut-off 1 rad/s)
// to the physical ladder of a filter type: every part is transformed on its
// own, so a ladder of any shape (plain arms, resonator arms, nested
// combinations) keeps its response at the transformed frequency.
#pragma once

#include "ladder/ladder.h"

namespace ladder {

// Where the transformed filter sits: the cut-off of a low- or high-pass, or
// the centre (geometric mean of the band edges) and the width of a band.
struct FrequencyPlan {
    FilterKind filter = FilterKind::LowPass;
    double cutoffHz = 0; // low- and high-pass
    double centreHz = 0; // band-pass and band-stop
    double widthHz = 0;  // band-pass and band-stop
};

// The transformed ladder at the impedance level `ohms` (the resistance the
// normalised 1 ohm stands for). Resistive ends are scaled by `ohms` too;
// ideal ends stay ideal. Placements stay; names are given again from the
// source end (L1, C2, ... for a plain part, the position for a combination).
Ladder transformNormalised(const Ladder& normalised, const FrequencyPlan& plan, double ohms);

// The names of the arms from the source end: the kind letter and position of
// a plain part ("L1", "C2"), the position alone for a combination ("3").
void nameArms(Ladder& ladder);

} // namespace ladder
