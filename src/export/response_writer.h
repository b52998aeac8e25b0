// The response and touchstone formats: the sweep as a table of every
// variant, and as a Touchstone 1.1 two-port file of one variant.
#pragma once

#include <string>
#include <vector>

#include "analysis/response.h"
#include "ladder/design.h"

namespace exports {

struct SweepRequest {
    std::vector<double> frequencies; // ascending
    analysis::PartLosses losses;
    analysis::FigureRequest figures;
};

// One line per frequency: the frequency, then per variant loss, return
// loss, phase and group delay; comment lines (#) name the design and the
// columns and give the key figures at the end.
std::string responseTable(const ladder::Design& design, const SweepRequest& request);

// S11 S21 S12 S22 of the L-C part of one variant (1 or 2) referred to z0
// at both ports, as magnitude and angle.
std::string touchstoneFile(const ladder::Design& design, int variant, double z0, const SweepRequest& request);

} // namespace exports
