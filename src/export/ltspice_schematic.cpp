// A grid column is 16 LTspice units (its own grid) and a row 32. Each
// standard symbol is placed so that the middle of its two pins falls on
// the middle of the part's span; a horizontal part is the symbol turned by
// R90, which takes a pin offset (x, y) to (-y, x).
#include "export/ltspice_schematic.h"

#include <cstdio>

#include "export/design_title.h"
#include "export/kicad_schematic.h"
#include "export/part_value_text.h"
#include "export/schematic_layout.h"
#include "export/spice_writer.h"

namespace exports {

namespace {

constexpr int kColumn = 16;
constexpr int kRow = 32;
constexpr int kLeft = 64;
constexpr int kTop = 64;

struct StandardSymbol {
    const char* name;
    int x1, y1, x2, y2; // its pins, unrotated
};

StandardSymbol standardSymbol(Symbol s) {
    switch (s) {
    case Symbol::Inductor: return {"ind", 16, 16, 16, 96};
    case Symbol::Capacitor: return {"cap", 16, 0, 16, 64};
    case Symbol::Resistor: return {"res", 16, 16, 16, 96};
    case Symbol::CurrentSource: return {"current", 0, 0, 0, 80};
    default: return {"voltage", 0, 16, 0, 96};
    }
}

struct Point {
    int x, y;
};

// The pin offset turned as LTspice turns a symbol.
Point turned(int x, int y, int quarterTurns) {
    Point p{x, y};
    for (int k = 0; k < quarterTurns; ++k) p = {-p.y, p.x};
    return p;
}

std::string wire(Point a, Point b) {
    if (a.x == b.x && a.y == b.y) return "";
    return "WIRE " + std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " +
           std::to_string(b.y) + "\n";
}

} // namespace

std::string ltspiceSchematic(const ladder::Design& d, int variant) {
    const ladder::Ladder& l = d.variants.at(static_cast<size_t>(variant - 1));
    const SchematicLayout layout = schematicLayout(l, Charset::Ascii);
    const auto at = [](GridPoint p) { return Point{kLeft + p.x * kColumn, kTop + p.y * kRow}; };
    std::string wires, symbols;
    for (const Wire& w : layout.wires) wires += wire(at(w.a), at(w.b));
    for (const PlacedPart& p : layout.parts) {
        const StandardSymbol s = standardSymbol(p.symbol);
        // Sources stand upright, positive end up; a current source turned
        // over, so that its current flows into the top node.
        const int turns = p.symbol == Symbol::CurrentSource ? 2 : p.vertical() ? 0 : 1;
        const Point a = at(p.a), b = at(p.b);
        const Point p1 = turned(s.x1, s.y1, turns), p2 = turned(s.x2, s.y2, turns);
        const Point centre{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const Point origin{centre.x - (p1.x + p2.x) / 2, centre.y - (p1.y + p2.y) / 2};
        Point pin1{origin.x + p1.x, origin.y + p1.y}, pin2{origin.x + p2.x, origin.y + p2.y};
        // pin1 towards a (left or top), pin2 towards b.
        if (pin1.x + pin1.y > pin2.x + pin2.y) std::swap(pin1, pin2);
        wires += wire(a, pin1) + wire(pin2, b);
        static const char* const kRotations[] = {"R0", "R90", "R180", "R270"};
        symbols += "SYMBOL " + std::string(s.name) + " " + std::to_string(origin.x) + " " + std::to_string(origin.y) +
                   " " + kRotations[turns] + "\n";
        if (turns == 1) symbols += "WINDOW 0 0 56 VBottom 2\nWINDOW 3 32 56 VTop 2\n";
        symbols += "SYMATTR InstName " + schematicReference(p.name) + "\n";
        std::string value;
        switch (p.symbol) {
        case Symbol::VoltageSource:
        case Symbol::CurrentSource: value = "AC 1"; break;
        case Symbol::Short: value = "0"; break;
        default: value = spiceSuffixText(p.value, d.precision); break;
        }
        symbols += "SYMATTR Value " + value + "\n";
    }
    const Point ground = at({layout.ground.x, layout.railRow});
    const Point output = at(layout.output);
    std::string flags = "FLAG " + std::to_string(ground.x) + " " + std::to_string(ground.y) + " 0\n";
    flags += "FLAG " + std::to_string(output.x) + " " + std::to_string(output.y) + " out\n";
    std::string directive = sweepLine(d.summary, l);
    directive.pop_back();
    const Point note = at({0, layout.height + 1});
    const int width = kLeft * 2 + layout.width * kColumn, height = kTop * 2 + (layout.height + 3) * kRow;
    std::string out = "Version 4\nSHEET 1 " + std::to_string(width) + " " + std::to_string(height) + "\n";
    out += wires + flags + symbols;
    out += "TEXT " + std::to_string(note.x) + " " + std::to_string(note.y) + " Left 2 !" + directive + "\n";
    out += "TEXT " + std::to_string(note.x) + " " + std::to_string(note.y + 32) + " Left 2 ;" + designTitle(d) +
           " (variant " + std::to_string(variant) + ", lcladder " LCLADDER_VERSION ")\n";
    return out;
}

} // namespace exports
