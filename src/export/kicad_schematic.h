// The kicad format: one variant as a KiCad 6 schematic (.kicad_sch,
// S-expressions), with the symbols it uses embedded (resistor, inductor,
// capacitor, voltage and current source, ground), every part with its
// reference and value, wires on the 1.27 mm grid, a title block with the
// design, and the fields and the .ac directive KiCad's simulator reads, so
// that the file opens and simulates as it stands.
#pragma once

#include <string>

#include "ladder/design.h"

namespace exports {

// variant is 1 or 2.
std::string kicadSchematic(const ladder::Design& design, int variant);
// A part's reference in a schematic editor: L3.1 becomes L3_1; the ends'
// RS, RL and VLOAD become R1, R2 and V2, since editors want a trailing number.
std::string schematicReference(const std::string& name);

} // namespace exports
