// The ltspice format: one variant as an LTspice schematic (.asc, Version 4)
// with LTspice's standard res, cap, ind, voltage and current symbols, wires,
// ground flags, the source and the load, the output named "out", and the
// .ac directive of the SPICE bench. Values carry every digit, with the
// suffixes LTspice reads (Meg for mega: a bare M is milli there).
#pragma once

#include <string>

#include "ladder/design.h"

namespace exports {

// variant is 1 or 2.
std::string ltspiceSchematic(const ladder::Design& design, int variant);

} // namespace exports
