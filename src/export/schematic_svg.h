// The schematic-svg format: each variant's ladder as an SVG 1.1 picture with
// the usual symbols (inductor loops, capacitor plates, resistor zigzag,
// source circle, ground), junction dots, every part labelled with its name
// and value where no other label or symbol is, and the design as title.
#pragma once

#include <string>

#include "ladder/design.h"

namespace exports {

std::string schematicSvg(const ladder::Design& design);

} // namespace exports
