// The drawing goes onto a canvas of cells first: wires as the directions
// leaving each cell (so that crossings and corners get the right box
// character), symbols and labels as text; then the canvas is cut into
// pieces of whole arms that fit the width.
#include "export/schematic_text.h"

#include <algorithm>
#include <cstdint>

#include "export/design_title.h"

namespace exports {

namespace {

// Draws a ladder's layout as lines of text. ladderDrawing puts wires, parts, the load note and the
// ground on a Canvas, groups the arms into pieces that fit the width, and only then turns cells
// into characters. Wires are kept as direction bits that are OR-ed together, so strokes can be
// added in any order and wireGlyph picks the joint at the end. Text in a cell hides the wire below
// it. schematicText puts the wrapped title and variant headings around the drawings.
enum : uint8_t { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };

struct Cell {
    uint8_t wire = 0;
    // Holds one whole character, which in UTF-8 may be several bytes; empty means that the wire
    // shows.
    std::string text; // a symbol or label character; wins over the wire
};

class Canvas {
public:
    Canvas(int width, int height) : width_(width), cells_(static_cast<size_t>(width * height)) {}

    // There is no bounds check: wire() and other direct callers must stay on the canvas, while
    // text() asks inside() first.
    Cell& at(int x, int y) { return cells_[static_cast<size_t>(y * width_ + x)]; }
    bool inside(int x, int y) const {
        // The height isn't stored; the cell count stands in for it. With width 10 and 50 cells,
        // row 4 starts at 40 and is inside, row 5 starts at 50 and isn't.
        return x >= 0 && y >= 0 && x < width_ && y * width_ < static_cast<int>(cells_.size());
    }

    // Each step marks both cells it joins, so an end cell points only inwards. From x = 2 to 5,
    // cell 2 gets right, cells 3 and 4 both directions, cell 5 left. If b isn't after a, nothing
    // is drawn.
    void wire(GridPoint a, GridPoint b) {
        if (a.y == b.y) {
            for (int x = a.x; x < b.x; ++x) {
                at(x, a.y).wire |= kRight;
                at(x + 1, a.y).wire |= kLeft;
            }
        } else {
            for (int y = a.y; y < b.y; ++y) {
                at(a.x, y).wire |= kDown;
                at(a.x, y + 1).wire |= kUp;
            }
        }
    }
    void text(int x, int y, const std::string& utf8) {
        // Takes a lead byte with its continuation bytes (10xxxxxx) as one character per cell.
        // Writing stops at the first cell off the canvas, so text that starts left of column 0 is
        // dropped whole.
        for (size_t i = 0; i < utf8.size() && inside(x, y);) {
            size_t n = 1;
            while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xc0) == 0x80) ++n;
            at(x++, y).text = utf8.substr(i, n);
            i += n;
        }
    }

private:
    int width_;
    std::vector<Cell> cells_;
};

std::string wireGlyph(uint8_t d, Charset charset) {
    if (charset == Charset::Ascii) {
        const bool h = d & (kLeft | kRight), v = d & (kUp | kDown);
        return h && v ? "+" : h ? "-" : v ? "|" : " ";
    }
    switch (d) {
    case 0: return " ";
    // A lone direction is drawn as a full stroke, so a wire's end cell looks like the rest of it.
    case kLeft:
    case kRight:
    case kLeft | kRight: return "\u2500";
    case kUp:
    case kDown:
    case kUp | kDown: return "\u2502";
    case kRight | kDown: return "\u250c";
    case kLeft | kDown: return "\u2510";
    case kRight | kUp: return "\u2514";
    case kLeft | kUp: return "\u2518";
    case kUp | kDown | kRight: return "\u251c";
    case kUp | kDown | kLeft: return "\u2524";
    case kLeft | kRight | kDown: return "\u252c";
    case kLeft | kRight | kUp: return "\u2534";
    // Just the crossing of all four directions is left for this case.
    default: return "\u253c";
    }
}

// A horizontal symbol, drawn centred in the part's span.
std::string horizontalSymbol(Symbol s, Charset c) {
    const bool u = c == Charset::Utf8;
    switch (s) {
    case Symbol::Inductor: return u ? "\u2229\u2229\u2229\u2229" : "mmmm";
    case Symbol::Capacitor: return u ? "\u2524\u251c" : "||";
    case Symbol::Resistor: return u ? "\u2571\u2572\u2571\u2572\u2571" : "/\\/\\/";
    // A short has no symbol; the two wires from drawPart then end in neighbouring cells and read
    // as one line.
    default: return "";
    }
}

// A vertical symbol: its rows, each three columns wide, centred on the part.
std::vector<std::string> verticalSymbol(Symbol s, Charset c) {
    const bool u = c == Charset::Utf8;
    switch (s) {
    case Symbol::Inductor:
        return u ? std::vector<std::string>{" \u2283 ", " \u2283 ", " \u2283 "}
                 : std::vector<std::string>{" ) ", " ) ", " ) "};
    case Symbol::Capacitor:
        return u ? std::vector<std::string>{"\u2500\u2534\u2500", "\u2500\u252c\u2500"}
                 : std::vector<std::string>{"---", "---"};
    case Symbol::Resistor:
        return u ? std::vector<std::string>{"\u250c\u2534\u2510", "\u2502 \u2502", "\u2514\u252c\u2518"}
                 : std::vector<std::string>{"+-+", "| |", "+-+"};
    case Symbol::VoltageSource:
        return u ? std::vector<std::string>{"\u256d\u2534\u256e", "\u2502~\u2502", "\u2570\u252c\u256f"}
                 : std::vector<std::string>{".-.", "(~)", "'-'"};
    case Symbol::CurrentSource:
        return u ? std::vector<std::string>{"\u256d\u2534\u256e", "\u2502\u2191\u2502", "\u2570\u252c\u256f"}
                 : std::vector<std::string>{".-.", "(^)", "'-'"};
    case Symbol::Short: return {};
    }
    return {};
}

void drawPart(Canvas& canvas, const PlacedPart& p, Charset charset) {
    if (p.vertical()) {
        const std::vector<std::string> rows = verticalSymbol(p.symbol, charset);
        const int centre = (p.a.y + p.b.y) / 2;
        // For a part from row 2 to 8, the centre is 5, and a symbol of three rows takes rows 4 to
        // 6. The wires run into its first and last row, where the symbol's characters hide them.
        const int first = centre - static_cast<int>(rows.size()) / 2;
        canvas.wire(p.a, {p.a.x, first});
        canvas.wire({p.a.x, first + static_cast<int>(rows.size()) - 1}, p.b);
        for (size_t r = 0; r < rows.size(); ++r) {
            // Blank symbol cells let the wires under them show.
            canvas.text(p.a.x - 1, first + static_cast<int>(r), rows[r]);
            for (int dx = -1; dx <= 1; ++dx)
                if (canvas.at(p.a.x + dx, first + static_cast<int>(r)).text == " ")
                    canvas.at(p.a.x + dx, first + static_cast<int>(r)).text.clear();
        }
        // A short has no symbol rows, so the whole span is wire. Marking cells twice is harmless,
        // as the bits are OR-ed.
        if (rows.empty()) canvas.wire(p.a, p.b);
    } else {
        const std::string symbol = horizontalSymbol(p.symbol, charset);
        int length = 0;
        // Counts characters, not bytes, by skipping continuation bytes; otherwise a UTF-8 symbol
        // would be placed off centre.
        for (unsigned char ch : symbol) length += (ch & 0xc0) != 0x80;
        // From x = 4 to 16 with 4 characters, first is (21 - 4) / 2 = 8: the symbol fills columns
        // 8 to 11, with wire up to 7 and from 12 on.
        const int first = (p.a.x + p.b.x + 1 - length) / 2;
        canvas.wire(p.a, {first - 1, p.a.y});
        canvas.wire({first + length, p.a.y}, p.b);
        canvas.text(first, p.a.y, symbol);
    }
    canvas.text(p.labelAt.x, p.labelAt.y, p.label);
}

} // namespace

std::string ladderDrawing(const SchematicLayout& layout, Charset charset, int columns) {
    // The spare row and columns take writes just past the layout's edge; the spare row isn't
    // printed.
    Canvas canvas(layout.width + 4, layout.height + 1);
    for (const Wire& w : layout.wires) canvas.wire(w.a, w.b);
    for (const PlacedPart& p : layout.parts) drawPart(canvas, p, charset);
    if (!layout.loadNote.empty()) canvas.text(layout.output.x + 1, layout.signalRow, " " + layout.loadNote);
    const bool utf8 = charset == Charset::Utf8;
    const auto groundAt = [&](int x) {
        // The added downward bit turns the rail's straight line into a tee above the ground
        // symbol.
        canvas.at(x, layout.railRow).wire |= kDown;
        canvas.text(x - 1, layout.railRow + 1, utf8 ? "\u2550\u2567\u2550" : "===");
    };
    groundAt(layout.ground.x);

    // Pieces of whole arms, each within the width with its marks.
    const std::string into = utf8 ? "\u00bb" : ">";
    constexpr int kMarkWidth = 3; // "»12" at most
    std::vector<std::pair<int, int>> pieces;
    for (const ArmSpan& span : layout.spans) {
        // Room for a mark at both ends is reserved, so at 80 columns a piece grows to at most 74.
        // Spans ending at 30, 55 and 90 give the pieces 0 to 55 and 55 to 90. An arm too wide by
        // itself still gets a piece of its own.
        if (!pieces.empty() && span.to - pieces.back().first + 2 * kMarkWidth <= columns)
            pieces.back().second = span.to;
        else
            pieces.emplace_back(span.from, span.to);
    }
    // A drawing that fits without marks stays whole, even one of 75 to 80 columns that the loop
    // above would have split.
    if (layout.width <= columns) pieces.assign(1, {0, layout.width});
    // Each further piece's rail gets its own ground, next to its left end
    // (every arm starts two columns before it reaches the rail).
    for (size_t k = 1; k < pieces.size(); ++k) {
        const int x = pieces[k].first + 1;
        if (canvas.at(x, layout.railRow).wire & (kLeft | kRight)) groundAt(x);
    }

    std::string out;
    for (size_t k = 0; k < pieces.size(); ++k) {
        // Break k carries the same number on both sides: piece 0 ends with its mark and number 1,
        // piece 1 starts with number 1 and its mark.
        const std::string before = k > 0 ? std::to_string(k) + into : "";
        const std::string after = k + 1 < pieces.size() ? into + std::to_string(k + 1) : "";
        for (int y = 0; y < layout.height; ++y) {
            // The other rows are indented by the digits plus one column for the mark. The size of
            // before would be wrong, since the UTF-8 mark takes two bytes.
            std::string row =
                y == layout.signalRow ? before : std::string(before.empty() ? 0 : std::to_string(k).size() + 1, ' ');
            for (int x = pieces[k].first; x < pieces[k].second; ++x) {
                const Cell& c = canvas.at(x, y);
                row += !c.text.empty() ? c.text : c.wire ? wireGlyph(c.wire, charset) : " ";
            }
            if (y == layout.signalRow) row += after;
            while (!row.empty() && row.back() == ' ') row.pop_back();
            out += row + "\n";
        }
        if (k + 1 < pieces.size()) out += "\n";
    }
    return out;
}

namespace {

// The title in lines of at most `columns`, broken after its commas.
std::string wrappedTitle(const std::string& title, size_t columns) {
    std::string out, line;
    size_t from = 0;
    while (from < title.size()) {
        size_t comma = title.find(", ", from);
        // The piece keeps its comma but not the space after it, which is put back only when the
        // piece joins a line already begun.
        const std::string piece = title.substr(from, comma == std::string::npos ? std::string::npos : comma + 1 - from);
        from = comma == std::string::npos ? title.size() : comma + 2;
        // At 80 columns, a line of 50 takes a piece of 29 (50 + 1 + 29 = 80), but one of 30 starts
        // a new line. A piece isn't cut, however long.
        if (!line.empty() && line.size() + 1 + piece.size() > columns) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + piece;
    }
    return out + line + "\n";
}

} // namespace

std::string schematicText(const ladder::Design& d, Charset charset) {
    std::string out = wrappedTitle(designTitle(d), 80);
    for (size_t v = 0; v < d.variants.size(); ++v) {
        out += "\nVariant " + std::to_string(v + 1) + "\n\n";
        // Layout and drawing get the same charset, so that the labels match the line characters.
        out += ladderDrawing(schematicLayout(d.variants[v], charset), charset);
    }
    return out;
}

} // namespace exports
