// The frequencies where an arm of a ladder blocks the signal.
#pragma once

#include <vector>

#include "ladder/ladder.h"

namespace ladder {

// The resonance of an inductor and a capacitor in parallel in a series arm,
// or in series in a shunt arm: a transmission zero of the ladder, where the
// loss peaks far more narrowly than any grid of frequencies can show.
std::vector<double> blockingFrequencies(const Ladder& l);

} // namespace ladder
