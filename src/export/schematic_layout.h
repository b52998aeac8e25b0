// The drawing of a ladder, worked out once and rendered by every schematic
// writer (terminal, SVG, KiCad, LTspice): the parts, each between two grid
// points with its label, and the wires between grid points. The grid counts
// text columns across and text rows down; each writer scales it to its own
// units. The signal line runs along one row, series arms in it and shunt
// arms down to the ground rail; a combination is drawn as such, nested ones
// too: parts in parallel side by side between two bus wires, parts in
// series one after the other.
#pragma once

#include <string>
#include <vector>

#include "export/part_value_text.h"
#include "ladder/ladder.h"

namespace exports {

struct GridPoint {
    int x = 0;
    int y = 0;
    bool operator==(const GridPoint&) const = default;
};

enum class Symbol { Inductor, Capacitor, Resistor, VoltageSource, CurrentSource, Short };

struct PlacedPart {
    Symbol symbol = Symbol::Resistor;
    std::string name;  // L1, C3.2, RS, RL, V1, I1, VLOAD
    double value = 0;  // henries, farads, ohms; 0 for a source or a short
    std::string label; // name and value, as drawn next to the part
    GridPoint a;       // left or top end (a source's positive end)
    GridPoint b;       // right or bottom end
    bool vertical() const { return a.x == b.x; }
    // Where the label starts (a horizontal part: centred above it; a
    // vertical one: on its middle row, to its right).
    GridPoint labelAt;
};

struct Wire {
    GridPoint a;
    GridPoint b; // horizontal or vertical, a before b
};

// Where each arm (and each end) sits along the signal line: columns
// [from, to). A wrapped drawing breaks the line between arms only.
struct ArmSpan {
    int from = 0;
    int to = 0;
};

struct SchematicLayout {
    std::vector<PlacedPart> parts;
    std::vector<Wire> wires;
    std::vector<ArmSpan> spans; // the source, each arm, the load
    int signalRow = 0;
    int railRow = 0;
    int width = 0;        // columns used, labels included
    int height = 0;       // rows used
    GridPoint ground;     // the ground symbol hangs below this rail point
    GridPoint input;      // the ladder's first node
    GridPoint output;     // the ladder's last node (the load's)
    std::string loadNote; // "open" for an open end, else empty
};

// The layout of one ladder; labels in the given character set.
SchematicLayout schematicLayout(const ladder::Ladder& ladder, Charset charset);
// The name of the part at path inside arm number position (1-based): the
// arm's own name for a plain part, else kind letter, position and path
// (L3.1, C3.2.1), as the part-value listing names them.
std::string partName(const ladder::Arm& arm, size_t position, const ladder::Network& part,
                     const std::vector<int>& path);

} // namespace exports
