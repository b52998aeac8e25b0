// One grid column is 8 px and one row 16 px; labels are 11 px monospace,
// narrower than a column per character, so the layout's text columns keep
// them apart here too. Part symbols sit centred between their ends, the
// rest of the span a wire.
#include "export/schematic_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "export/design_title.h"
#include "export/schematic_layout.h"
#include "export/xml_text.h"

namespace exports {

namespace {

// Turns a design into one SVG document, returned as a string. schematicSvg lays out every variant
// first, because the picture must be as wide as the widest one, then stacks the drawings
// downwards, each with a Pen that maps its grid points to pixels. drawLadder writes the wires, the
// parts through drawPart, then junction dots, ground and output terminal; SVG paints in that
// order, so later shapes cover earlier ones. The body is built before the header, which needs the
// final height.
constexpr double kColumn = 8;
constexpr double kRow = 16;
constexpr double kMargin = 20;

std::string num(double value) {
    // An SVG coordinate can't be inf or nan, so such a value becomes 0. Adding 0.0 below turns a
    // negative zero into a plain one.
    if (!std::isfinite(value)) value = 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value + 0.0);
    return buffer;
}

// With top at 78, column 10 and row 3 land at x = 20 + 80 = 100 and y = 78 + 48 = 126.
struct Pen {
    double top; // y of grid row 0
    double x(int column) const { return kMargin + column * kColumn; }
    double y(double row) const { return top + row * kRow; }
};

std::string line(double x1, double y1, double x2, double y2) {
    return "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) + "\"/>\n";
}

std::string path(const std::string& d) {
    return "<path d=\"" + d + "\"/>\n";
}

// A symbol drawn along +x from (0, 0), 32 px long, then turned and moved
// into place by a transform.
std::string symbolBody(Symbol s) {
    // Each body must start at x = 0 and end at x = 32, or a gap opens towards the leads drawn by
    // drawPart. The resistor adds up as 4 + 2 + 5 * 4 + 2 + 4 = 32.
    switch (s) {
    case Symbol::Inductor: return path("M0 0 a4 4 0 0 1 8 0 a4 4 0 0 1 8 0 a4 4 0 0 1 8 0 a4 4 0 0 1 8 0");
    case Symbol::Capacitor:
        return line(0, 0, 13, 0) + line(19, 0, 32, 0) +
               "<line x1=\"13\" y1=\"-8\" x2=\"13\" y2=\"8\" stroke-width=\"2.5\"/>\n" +
               "<line x1=\"19\" y1=\"-8\" x2=\"19\" y2=\"8\" stroke-width=\"2.5\"/>\n";
    case Symbol::Resistor: return path("M0 0 h4 l2 -5 l4 10 l4 -10 l4 10 l4 -10 l4 10 l2 -5 h4");
    case Symbol::VoltageSource:
        // The plus sign sits near x = 32, as does the current source's arrowhead, so the +x end is
        // the positive one; drawPart's rotation relies on this.
        return line(0, 0, 4, 0) + line(28, 0, 32, 0) + "<circle cx=\"16\" cy=\"0\" r=\"12\"/>\n" +
               path("M11 0 q2.5 -5 5 0 t5 0") + line(22.5, 0, 26.5, 0) + line(24.5, -2, 24.5, 2);
    case Symbol::CurrentSource:
        return line(0, 0, 4, 0) + line(28, 0, 32, 0) + "<circle cx=\"16\" cy=\"0\" r=\"12\"/>\n" + line(9, 0, 23, 0) +
               path("M23 0 l-5 -3 m5 3 l-5 3");
    case Symbol::Short: return line(0, 0, 32, 0);
    }
    return "";
}

std::string drawPart(const PlacedPart& p, const Pen& pen) {
    const double ax = pen.x(p.a.x), ay = pen.y(p.a.y), bx = pen.x(p.b.x), by = pen.y(p.b.y);
    const bool vertical = p.vertical();
    const double length = vertical ? by - ay : bx - ax;
    // The wire left over on each side of the symbol: a span of 8 columns is 64 px, which gives two
    // leads of 16 px. A span under 32 px gets no leads, and the symbol keeps its full size.
    const double lead = std::max(0.0, (length - 32) / 2);
    std::string out = "<g class=\"part\" id=\"" + xmlEscaped(p.name) + "\">\n";
    if (vertical) {
        out += line(ax, ay, ax, ay + lead) + line(ax, by - lead, ax, by);
        // Sources point their positive end up: drawn along +x, turned by -90 from the bottom end.
        const bool source = p.symbol == Symbol::VoltageSource || p.symbol == Symbol::CurrentSource;
        out += source ? "<g transform=\"translate(" + num(ax) + " " + num(by - lead) + ") rotate(-90)\">\n"
                      : "<g transform=\"translate(" + num(ax) + " " + num(ay + lead) + ") rotate(90)\">\n";
    } else {
        out += line(ax, ay, ax + lead, ay) + line(bx - lead, ay, bx, ay);
        out += "<g transform=\"translate(" + num(ax + lead) + " " + num(ay) + ")\">\n";
    }
    out += symbolBody(p.symbol) + "</g>\n";
    // The 4 px shift the baseline so that the text sits about the middle of its row. Fill and
    // stroke are set here because the enclosing variant group has no fill and a black stroke.
    out += "<text x=\"" + num(pen.x(p.labelAt.x)) + "\" y=\"" + num(pen.y(p.labelAt.y) + 4) +
           "\" fill=\"black\" stroke=\"none\">" + xmlEscaped(p.label) + "</text>\n</g>\n";
    return out;
}

std::string drawLadder(const SchematicLayout& l, const Pen& pen) {
    std::string out = "<g class=\"wires\">\n";
    // Counts how many wire and part ends fall on each grid point. A wire that merely passes
    // through a point adds nothing there, so a dot depends on the layout ending its wires at the
    // junction.
    std::map<std::pair<int, int>, int> ends;
    for (const Wire& w : l.wires) {
        out += line(pen.x(w.a.x), pen.y(w.a.y), pen.x(w.b.x), pen.y(w.b.y));
        ++ends[{w.a.x, w.a.y}];
        ++ends[{w.b.x, w.b.y}];
    }
    out += "</g>\n";
    for (const PlacedPart& p : l.parts) {
        out += drawPart(p, pen);
        ++ends[{p.a.x, p.a.y}];
        ++ends[{p.b.x, p.b.y}];
    }
    // A dot where three or more ends meet.
    out += "<g class=\"junctions\" fill=\"black\">\n";
    for (const auto& [point, count] : ends)
        if (count >= 3)
            out +=
                "<circle cx=\"" + num(pen.x(point.first)) + "\" cy=\"" + num(pen.y(point.second)) + "\" r=\"2.5\"/>\n";
    out += "</g>\n";
    // The ground is a stem of 8 px and three bars of 20, 12 and 4 px, reaching 16 px, one row,
    // below the rail.
    const double gx = pen.x(l.ground.x), gy = pen.y(l.railRow);
    out += "<g class=\"ground\">\n" + line(gx, gy, gx, gy + 8) + line(gx - 10, gy + 8, gx + 10, gy + 8) +
           line(gx - 6, gy + 12, gx + 6, gy + 12) + line(gx - 2, gy + 16, gx + 2, gy + 16) + "</g>\n";
    if (!l.loadNote.empty())
        out += "<text x=\"" + num(pen.x(l.output.x) + 6) + "\" y=\"" + num(pen.y(l.signalRow) + 4) +
               "\" fill=\"black\" stroke=\"none\">" + xmlEscaped(l.loadNote) + "</text>\n";
    // The output terminal comes last so that its white fill hides the wire ends and any junction
    // dot under it.
    out += "<circle cx=\"" + num(pen.x(l.output.x)) + "\" cy=\"" + num(pen.y(l.signalRow)) +
           "\" r=\"3\" fill=\"white\"/>\n";
    return out;
}

} // namespace

std::string schematicSvg(const ladder::Design& d) {
    std::vector<SchematicLayout> layouts;
    int width = 0;
    for (const ladder::Ladder& l : d.variants) {
        layouts.push_back(schematicLayout(l, Charset::Utf8));
        width = std::max(width, layouts.back().width);
    }
    // The length counts bytes, so a title with multi-byte characters can only make the picture
    // wider than needed, not too narrow.
    const std::string title = designTitle(d);
    // The title is 14 px monospace, under 8.6 px a character.
    const double pictureWidth =
        std::max(2 * kMargin + width * kColumn, 2 * kMargin + 8.6 * static_cast<double>(title.size()));
    std::string body;
    double y = 56;
    for (size_t v = 0; v < layouts.size(); ++v) {
        body += "<text class=\"heading\" x=\"" + num(kMargin) + "\" y=\"" + num(y) +
                "\" font-weight=\"bold\">Variant " + std::to_string(v + 1) + "</text>\n";
        body += "<g class=\"variant\" id=\"variant" + std::to_string(v + 1) +
                "\" fill=\"none\" stroke=\"black\" stroke-width=\"1.5\">\n";
        const Pen pen{y + 22};
        std::string drawing = drawLadder(layouts[v], pen);
        body += drawing + "</g>\n";
        // Moves on to the next heading: 22 px down to row 0, the rows plus two spare ones, and a
        // gap of 24 px. From y = 56, a layout of 10 rows gives 56 + 22 + 192 + 24 = 294. After the
        // last variant, y is the picture's height.
        y += 22 + (layouts[v].height + 2) * kRow + 24;
    }
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      num(pictureWidth) + "\" height=\"" + num(y) + "\" viewBox=\"0 0 " + num(pictureWidth) + " " +
                      num(y) + "\" font-family=\"DejaVu Sans Mono, monospace\" font-size=\"11\">\n";
    svg += "<title>" + xmlEscaped("lcladder: " + title) + "</title>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += "<text class=\"title\" x=\"" + num(kMargin) + "\" y=\"24\" font-size=\"14\">" + xmlEscaped(title) + "</text>\n";
    svg += body + "</svg>\n";
    return svg;
}

} // namespace exports
