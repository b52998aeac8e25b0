// Coordinates: a grid column is 1.27 mm and a row 2.54 mm, so every symbol
// centre and every pin (3.81 mm from its centre) lands on the 1.27 mm grid.
// Symbols are drawn vertical; a horizontal part is its symbol turned by 90
// degrees. Each part's exact value goes into Spice_Model, which KiCad's
// netlister uses instead of the displayed four-digit Value.
#include "export/kicad_schematic.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "export/design_title.h"
#include "export/number_text.h"
#include "export/schematic_layout.h"
#include "export/spice_writer.h"

namespace exports {

namespace {

constexpr double kColumn = 1.27;
constexpr double kRow = 2.54;
// Both offsets are whole multiples of 1.27 (20 and 30), so adding them keeps every grid point on
// the grid.
constexpr double kLeft = 25.4;
constexpr double kTop = 38.1;

std::string mm(double value) {
    if (!std::isfinite(value)) value = 0;
    char buffer[32];
    // Adding 0.0 turns a negative zero into zero. Two decimals always print a point, which stops
    // the stripping of zeros below: 25.40 becomes 25.4 and 0.00 becomes 0.
    std::snprintf(buffer, sizeof buffer, "%.2f", value + 0.0);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // A quote or a backslash in a name would otherwise end or change the quoted string in the
        // file.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

const char* const kFont = "(effects (font (size 1.27 1.27)))";
const char* const kHidden = "(effects (font (size 1.27 1.27)) hide)";
const char* const kStroke = "(stroke (width 0) (type default) (color 0 0 0 0))";

// Each pin starts 3.81 from the centre and is 1.27 long, so it ends at 2.54, where the bodies
// drawn in libSymbols begin. first is the number of the top pin, second that of the bottom one.
std::string pins(const char* first = "1", const char* second = "2") {
    return std::string("      (pin passive line (at 0 3.81 270) (length 1.27)\n        (name \"~\" ") + kFont +
           ")\n        (number \"" + first + "\" " + kFont + "))\n" +
           "      (pin passive line (at 0 -3.81 90) (length 1.27)\n        (name \"~\" " + kFont +
           ")\n        (number \"" + second + "\" " + kFont + "))\n";
}

// KiCad expects the drawing and the pins in sub-symbols named after the symbol: _0_1 holds the
// body and _1_1 the pins of its one unit. The name must match the lib_id that Writer::symbol
// writes.
std::string libSymbol(const std::string& name, const char* reference, const std::string& body,
                      const std::string& pinText) {
    std::string out = "    (symbol \"lcladder:" + name +
                      "\" (pin_numbers hide) (pin_names (offset 0) hide) (in_bom yes) (on_board yes)\n";
    out += std::string("      (property \"Reference\" \"") + reference + "\" (id 0) (at 2.54 0 0) " + kFont + ")\n";
    out += "      (property \"Value\" \"" + name + "\" (id 1) (at 2.54 -2.54 0) " + kFont + ")\n";
    out += std::string("      (property \"Footprint\" \"\" (id 2) (at 0 0 0) ") + kHidden + ")\n";
    out += std::string("      (property \"Datasheet\" \"\" (id 3) (at 0 0 0) ") + kHidden + ")\n";
    out += "      (symbol \"" + name + "_0_1\"\n" + body + "      )\n";
    out += "      (symbol \"" + name + "_1_1\"\n" + pinText + "      )\n";
    return out + "    )\n";
}

std::string polyline(const std::string& points, bool filled = false) {
    return "        (polyline (pts " + points + ") " + kStroke + " (fill (type " + (filled ? "outline" : "none") +
           ")))\n";
}

std::string libSymbols() {
    std::string inductor;
    // Four half circles of 1.27 each, bulging to the right, run from 2.54 down to -2.54: the first
    // spans 2.54 to 1.27, the last -1.27 to -2.54.
    for (int k = 0; k < 4; ++k) {
        const double top = 2.54 - 1.27 * k;
        inductor += "        (arc (start 0 " + mm(top) + ") (mid 0.635 " + mm(top - 0.635) + ") (end 0 " +
                    mm(top - 1.27) + ") " + kStroke + " (fill (type none)))\n";
    }
    const std::string resistor =
        std::string("        (rectangle (start -1.016 2.54) (end 1.016 -2.54) ") + kStroke + " (fill (type none)))\n";
    // Two plates 1.016 apart, each with a line out to where its pin ends.
    const std::string capacitor = polyline("(xy -1.524 0.508) (xy 1.524 0.508)") +
                                  polyline("(xy -1.524 -0.508) (xy 1.524 -0.508)") +
                                  polyline("(xy 0 2.54) (xy 0 0.508)") + polyline("(xy 0 -0.508) (xy 0 -2.54)");
    const std::string circle =
        std::string("        (circle (center 0 0) (radius 2.54) ") + kStroke + " (fill (type none)))\n";
    // The plus is drawn at the top, beside pin 1, and the minus at the bottom, beside pin 2.
    const std::string voltage = circle + polyline("(xy -0.508 1.524) (xy 0.508 1.524)") +
                                polyline("(xy 0 2.032) (xy 0 1.016)") +
                                polyline("(xy -0.508 -1.524) (xy 0.508 -1.524)");
    const std::string current =
        circle + polyline("(xy 0 -1.524) (xy 0 1.524)") + polyline("(xy -0.762 0.508) (xy 0 1.524) (xy 0.762 0.508)");
    std::string out = "  (lib_symbols\n";
    out += libSymbol("R", "R", resistor, pins());
    out += libSymbol("L", "L", inductor, pins());
    out += libSymbol("C", "C", capacitor, pins());
    out += libSymbol("VSOURCE", "V", voltage, pins());
    // Current flows into the circuit at the top pin: SPICE's I n+ n- pushes it out of n-.
    out += libSymbol("ISOURCE", "I", current, pins("2", "1"));
    // Ground does not go through libSymbol because it is a power symbol with a single pin. That
    // pin has no length and sits at the origin, so the symbol connects exactly at the point where
    // it is placed.
    out += std::string("    (symbol \"lcladder:GND\" (power) (pin_names (offset 0)) (in_bom yes) (on_board yes)\n") +
           "      (property \"Reference\" \"#PWR\" (id 0) (at 0 -6.35 0) " + kHidden + ")\n" +
           "      (property \"Value\" \"GND\" (id 1) (at 0 -3.81 0) " + kFont + ")\n" +
           "      (property \"Footprint\" \"\" (id 2) (at 0 0 0) " + kHidden + ")\n" +
           "      (property \"Datasheet\" \"\" (id 3) (at 0 0 0) " + kHidden + ")\n" + "      (symbol \"GND_0_1\"\n" +
           polyline("(xy 0 0) (xy 0 -1.27) (xy 1.27 -1.27) (xy 0 -2.54) (xy -1.27 -1.27) (xy 0 -1.27)") +
           "      )\n      (symbol \"GND_1_1\"\n" + "        (pin power_in line (at 0 0 270) (length 0) hide\n" +
           "          (name \"GND\" " + kFont + ")\n          (number \"1\" " + kFont + "))\n      )\n    )\n";
    return out + "  )\n";
}

// Hands out the ids and collects the instance entries for one schematic. The ids start again with
// each Writer, so one file must be built with a single Writer.
class Writer {
public:
    std::string uuid() {
        char buffer[40];
        // Only the last group changes, taken from a counter that goes up before use. No id repeats
        // within a file, and none depends on chance or the clock.
        std::snprintf(buffer, sizeof buffer, "1c1add3e-0000-4000-8000-%012llx",
                      static_cast<unsigned long long>(++count_));
        return buffer;
    }
    // Takes a double because the centre of a part can lie halfway between two columns or rows.
    double x(double column) const { return kLeft + column * kColumn; }
    double y(double row) const { return kTop + row * kRow; }
    std::string xy(GridPoint p) const { return "(xy " + mm(x(p.x)) + " " + mm(y(p.y)) + ")"; }

    std::string wire(GridPoint a, GridPoint b) {
        return "  (wire (pts " + xy(a) + " " + xy(b) + ")\n    " + kStroke + "\n    (uuid " + uuid() + "))\n";
    }

    // A placed symbol; fields holds the extra properties as name and value.
    std::string symbol(const std::string& lib, double cx, double cy, int angle, const std::string& reference,
                       const std::string& value, const std::vector<std::pair<std::string, std::string>>& fields,
                       bool power = false) {
        // Kept in a variable because the same id must appear twice: on the placed symbol and in
        // the path of its instance entry.
        const std::string id = uuid();
        instances_ += "    (path \"/" + id + "\"\n      (reference " + quoted(reference) + ") (unit 1) (value " +
                      quoted(value) + ") (footprint \"\"))\n";
        std::string out = "  (symbol (lib_id \"lcladder:" + lib + "\") (at " + mm(cx) + " " + mm(cy) + " " +
                          std::to_string(angle) + ") (unit 1)\n    (in_bom yes) (on_board yes)\n    (uuid " + id +
                          ")\n";
        // Reference and value beside the body: right of an upright part,
        // side by side on the row above a turned one (a field of a turned
        // symbol is written turned too, so that it reads level, and KiCad
        // then mirrors its justification: "right" runs to the right).
        const bool turned = angle == 90;
        const std::string fieldAngle = turned ? " 90" : " 0";
        // A turned part has its reference ending up left of the centre and its value right of it,
        // both 2.6 mm above; an upright one has them one over the other, 1.27 mm either side of
        // the centre line.
        const std::string refAt = turned ? mm(cx - 0.635) + " " + mm(cy - 2.6) : mm(cx + 2.54) + " " + mm(cy - 1.27);
        const std::string valueAt = turned ? mm(cx + 0.635) + " " + mm(cy - 2.6) : mm(cx + 2.54) + " " + mm(cy + 1.27);
        const char* refJustify = " (justify left)";
        const char* valueJustify = turned ? " (justify right)" : " (justify left)";
        out += "    (property \"Reference\" " + quoted(reference) + " (id 0) (at " + refAt + fieldAngle +
               ")\n      (effects (font (size 1.27 1.27))" + refJustify + (power ? " hide" : "") + "))\n";
        out += "    (property \"Value\" " + quoted(value) + " (id 1) (at " + valueAt + fieldAngle +
               ")\n      (effects (font (size 1.27 1.27))" + valueJustify + "))\n";
        out += "    (property \"Footprint\" \"\" (id 2) (at " + mm(cx) + " " + mm(cy) + " 0)\n      " + kHidden + ")\n";
        out += "    (property \"Datasheet\" \"\" (id 3) (at " + mm(cx) + " " + mm(cy) + " 0)\n      " + kHidden + ")\n";
        // The ids 0 to 3 belong to the four properties written above, so the extra ones go on from
        // 4.
        int field = 4;
        for (const auto& [name, text] : fields)
            out += "    (property " + quoted(name) + " " + quoted(text) + " (id " + std::to_string(field++) + ") (at " +
                   mm(cx) + " " + mm(cy) + " 0)\n      " + kHidden + ")\n";
        // The pins listed here must match those of the library symbol: one for ground, two for all
        // others.
        if (power)
            out += "    (pin \"1\" (uuid " + uuid() + "))\n";
        else
            out += "    (pin \"1\" (uuid " + uuid() + "))\n    (pin \"2\" (uuid " + uuid() + "))\n";
        return out + "  )\n";
    }

    std::string instances() const { return instances_; }

private:
    unsigned long long count_ = 0;
    std::string instances_;
};

// The smallest ISO sheet, landscape, that holds the drawing.
std::string paperFor(double width, double height) {
    // Ordered from small to large, so the first sheet that fits is the smallest. With 20 mm kept
    // free in width and 40 mm in height, A4 takes up to 277 by 170 mm; a drawing 300 mm wide goes
    // on A3. Anything too large for the list still gets A0.
    const struct {
        const char* name;
        double w, h;
    } sheets[] = {{"A4", 297, 210}, {"A3", 420, 297}, {"A2", 594, 420}, {"A1", 841, 594}, {"A0", 1189, 841}};
    for (const auto& s : sheets)
        if (width <= s.w - 20 && height <= s.h - 40) return s.name;
    return "A0";
}

} // namespace

std::string schematicReference(const std::string& name) {
    // KiCad takes a reference without a number as not yet annotated, so these three names are
    // given one. The title block in kicadSchematic names V2, so it depends on the mapping of
    // VLOAD.
    if (name == "RS") return "R1";
    if (name == "RL") return "R2";
    if (name == "VLOAD") return "V2";
    std::string out = name;
    // The dots of a part inside a combination become underscores: L3.1 turns into L3_1.
    for (char& c : out)
        if (c == '.') c = '_';
    return out;
}

std::string kicadSchematic(const ladder::Design& d, int variant) {
    // variant counts from 1. Zero or a number past the last variant makes at() throw
    // std::out_of_range.
    const ladder::Ladder& l = d.variants.at(static_cast<size_t>(variant - 1));
    const SchematicLayout layout = schematicLayout(l, Charset::Ascii);
    Writer w;
    std::string body;
    // How many ends of wires and parts meet at each grid point, used for the junctions further
    // down. The keys are whole grid numbers, so equal points compare equal without rounding.
    std::map<std::pair<int, int>, int> ends;
    for (const Wire& wire : layout.wires) {
        body += w.wire(wire.a, wire.b);
        ++ends[{wire.a.x, wire.a.y}];
        ++ends[{wire.b.x, wire.b.y}];
    }
    for (const PlacedPart& p : layout.parts) {
        ++ends[{p.a.x, p.a.y}];
        ++ends[{p.b.x, p.b.y}];
        // The symbol's pins sit 3.81 mm either side of its centre; wires reach them from the part's ends.
        const bool vertical = p.vertical();
        // Dividing by 2.0 keeps the half: a part from row 0 to row 3 has its centre at row 1.5.
        const double cx = w.x((p.a.x + p.b.x) / 2.0), cy = w.y((p.a.y + p.b.y) / 2.0);
        const double ax = w.x(p.a.x), ay = w.y(p.a.y), bx = w.x(p.b.x), by = w.y(p.b.y);
        const auto lead = [&](double x1, double y1, double x2, double y2) {
            // A part spanning 7.62 mm (6 columns or 3 rows) has its pins right on its ends and
            // needs no lead. The positions are computed doubles, hence a tolerance and not an
            // exact comparison.
            if (std::fabs(x1 - x2) < 1e-9 && std::fabs(y1 - y2) < 1e-9) return;
            body += "  (wire (pts (xy " + mm(x1) + " " + mm(y1) + ") (xy " + mm(x2) + " " + mm(y2) + "))\n    " +
                    kStroke + "\n    (uuid " + w.uuid() + "))\n";
        };
        if (vertical) {
            // y grows downwards on the sheet, so the first lead goes to the upper pin. This relies
            // on a being the upper end of a vertical part and, in the other branch, the left end
            // of a horizontal one.
            lead(ax, ay, cx, cy - 3.81);
            lead(cx, cy + 3.81, bx, by);
        } else {
            lead(ax, ay, cx - 3.81, cy);
            lead(cx + 3.81, cy, bx, by);
        }
        const std::string reference = schematicReference(p.name);
        const int angle = vertical ? 0 : 90;
        switch (p.symbol) {
        case Symbol::Inductor:
        case Symbol::Capacitor:
        case Symbol::Resistor: {
            const bool inductor = p.symbol == Symbol::Inductor, capacitor = p.symbol == Symbol::Capacitor;
            const Unit unit = inductor ? Unit::Henry : capacitor ? Unit::Farad : Unit::Ohm;
            std::string shown = partValueText(p.value, unit, Charset::Ascii);
            // Removes the space between number and unit. The text must contain one, as erase
            // throws when find comes back with nothing.
            shown.erase(shown.find(' '), 1);
            body += w.symbol(inductor    ? "L"
                             : capacitor ? "C"
                                         : "R",
                             cx, cy, angle, reference, shown,
                             {{"Spice_Primitive", inductor    ? "L"
                                                  : capacitor ? "C"
                                                              : "R"},
                              {"Spice_Model", exponentText(p.value, d.precision)},
                              {"Spice_Netlist_Enabled", "Y"}});
            break;
        }
        case Symbol::VoltageSource:
            // Sources are placed at angle 0 and not at angle, so their ends must lie one above the
            // other for the leads to meet the pins. With an amplitude of 1 the simulated output is
            // the response itself, with no division by the input.
            body += w.symbol("VSOURCE", cx, cy, 0, reference, "AC 1",
                             {{"Spice_Primitive", "V"}, {"Spice_Model", "dc 0 ac 1"}, {"Spice_Netlist_Enabled", "Y"}});
            break;
        case Symbol::CurrentSource:
            body += w.symbol("ISOURCE", cx, cy, 0, reference, "AC 1",
                             {{"Spice_Primitive", "I"}, {"Spice_Model", "dc 0 ac 1"}, {"Spice_Netlist_Enabled", "Y"}});
            break;
        case Symbol::Short:
            // A 0 V source whose current is the output.
            body += w.symbol("VSOURCE", cx, cy, 0, reference, "0",
                             {{"Spice_Primitive", "V"}, {"Spice_Model", "dc 0"}, {"Spice_Netlist_Enabled", "Y"}});
            break;
        }
    }
    // Two ends at a point are just a bend or a part joined to a wire; from three on it is a branch
    // and gets a dot. The leads need no count, since each starts or stops at a part's end that is
    // already counted.
    for (const auto& [point, count] : ends)
        if (count >= 3)
            body += "  (junction (at " + mm(w.x(point.first)) + " " + mm(w.y(point.second)) +
                    ") (diameter 0) (color 0 0 0 0)\n    (uuid " + w.uuid() + "))\n";
    // Ground below the rail, the output named by a label.
    const GridPoint g{layout.ground.x, layout.railRow};
    // The wire drops 2.54 mm from the rail, and the ground symbol is placed at its lower end,
    // where its pin of no length lies. Both offsets must stay equal, or the ground comes loose.
    body += "  (wire (pts " + w.xy(g) + " (xy " + mm(w.x(g.x)) + " " + mm(w.y(g.y) + 2.54) + "))\n    " + kStroke +
            "\n    (uuid " + w.uuid() + "))\n";
    body += w.symbol("GND", w.x(g.x), w.y(g.y) + 2.54, 0, "#PWR01", "GND", {}, true);
    // The label must sit exactly on the output point to name that net; the title block refers the
    // reader to the same name.
    body += "  (label \"out\" (at " + mm(w.x(layout.output.x)) + " " + mm(w.y(layout.output.y)) +
            " 0)\n    (effects (font (size 1.27 1.27)) (justify left bottom))\n    (uuid " + w.uuid() + "))\n";
    std::string directive = sweepLine(d.summary, l);
    // The last character is dropped unseen, so sweepLine must return a text that is not empty and
    // ends in one character to spare, such as a line end.
    directive.pop_back();
    // KiCad's simulator picks up its directives from text on the sheet. This one stands two rows
    // below the drawing, within the four extra rows counted into the paper size.
    body += "  (text " + quoted(directive) + " (at " + mm(w.x(0)) + " " + mm(w.y(layout.height + 2)) +
            " 0)\n    (effects (font (size 1.27 1.27)) (justify left bottom))\n    (uuid " + w.uuid() + "))\n";

    const std::string title = designTitle(d);
    std::string out = "(kicad_sch (version 20211123) (generator lcladder)\n\n  (uuid " + w.uuid() + ")\n\n";
    // The offsets are included because paperFor compares with the whole sheet, measured from its
    // edge.
    out += "  (paper \"" + paperFor(kLeft + layout.width * kColumn, kTop + (layout.height + 4) * kRow) + "\")\n\n";
    out += "  (title_block\n    (title " + quoted(title) + ")\n    (comment 1 " +
           quoted("Variant " + std::to_string(variant) + " of " + std::to_string(d.variants.size())) + ")\n" +
           "    (comment 2 \"Simulate: the .ac directive below; the output is the net labelled out" +
           (l.load.kind == ladder::End::Kind::Short ? std::string(", the load current I(V2)") : std::string()) +
           "\")\n    (comment 3 \"Written by lcladder " LCLADDER_VERSION "\")\n  )\n\n";
    out += libSymbols() + "\n" + body + "\n";
    out += "  (sheet_instances\n    (path \"/\" (page \"1\"))\n  )\n\n";
    // Each call of symbol adds to this list, so it may be read only once every symbol is placed;
    // body is complete by now.
    out += "  (symbol_instances\n" + w.instances() + "  )\n)\n";
    return out;
}

} // namespace exports
