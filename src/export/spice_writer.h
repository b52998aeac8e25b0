// The spice format: a netlist that ngspice runs in batch mode as it stands
// and LTspice reads. A comment header with the design, one .subckt per
// variant with the ports "in out" (ground is node 0), and a test bench that
// puts one variant between its terminations with an .ac sweep around Fc.
#pragma once

#include <string>

#include "ladder/design.h"

namespace exports {

// benchVariant is 1 or 2.
std::string designSpice(const ladder::Design& design, int benchVariant);
// The bench's sweep, ".ac dec N FROM TO" and a newline: two decades either
// side of the cut-off, or wide enough around a band, no point where the
// bench ladder blocks the signal.
std::string sweepLine(const ladder::DesignSummary& summary, const ladder::Ladder& bench);

} // namespace exports
