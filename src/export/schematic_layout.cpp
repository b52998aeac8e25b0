// Two passes over each arm: measure (width, rows above and below the line
// for a series arm; height and width for a shunt arm) and place. Widths of
// horizontal parts and of everything made of them are even, so that each
// part's centre falls on a grid point, where KiCad wants a symbol.
#include "export/schematic_layout.h"

#include <algorithm>

namespace exports {

using namespace ladder;

namespace {

constexpr int kPartHeight = 4; // rows of a vertical part, end to end
constexpr int kMinPartWidth = 8;
constexpr int kStub = 2;     // columns from a node to a parallel bus
constexpr int kLabelGap = 3; // a vertical label starts this far right of its part

int evenUp(int n) {
    return n + (n & 1);
}

struct Extent {
    int width = 0;  // a horizontal network: columns; a vertical one: columns right of its line, label included
    int top = 0;    // horizontal: rows above the line (negative or 0)
    int bottom = 0; // horizontal: rows below the line
    int height = 0; // vertical: rows, end to end
};

class Builder {
public:
    Builder(Charset charset) : charset_(charset) {}

    std::string labelOf(const std::string& name, double value, Unit unit) const {
        return name + " " + partValueText(value, unit, charset_);
    }

    // The labels of an arm's parts in the order the layout visits them.
    void nameParts(const Arm& arm, size_t position) {
        names_.clear();
        forEachPart(arm.network, [&](const Network& part, const std::vector<int>& path) {
            names_.push_back(partName(arm, position, part, path));
        });
        next_ = 0;
    }

    static size_t textWidth(const std::string& text) {
        size_t n = 0;
        for (unsigned char c : text) n += (c & 0xc0) != 0x80;
        return n;
    }

    std::string partLabel(const Network& part, size_t index) const {
        return labelOf(names_[index], part.value, part.kind == PartKind::Inductor ? Unit::Henry : Unit::Farad);
    }

    // Measuring visits parts in the same order as placing, by index.
    Extent measureH(const Network& n, size_t& index) const {
        if (n.isPart()) {
            const int w = std::max(kMinPartWidth, evenUp(static_cast<int>(textWidth(partLabel(n, index++))) + 2));
            return {w, -1, 0, 0};
        }
        Extent e;
        if (n.form == Network::Form::Series) {
            for (const Network& p : n.parts) {
                const Extent c = measureH(p, index);
                e.width += c.width;
                e.top = std::min(e.top, c.top);
                e.bottom = std::max(e.bottom, c.bottom);
            }
            return e;
        }
        int row = 0, previousBottom = 0;
        for (size_t i = 0; i < n.parts.size(); ++i) {
            const Extent c = measureH(n.parts[i], index);
            if (i == 0)
                e.top = c.top;
            else
                row += previousBottom - c.top + 1;
            previousBottom = c.bottom;
            e.width = std::max(e.width, c.width + 2 * kStub + 2); // labels clear of the buses
            e.bottom = row + c.bottom;
        }
        return e;
    }

    Extent measureV(const Network& n, size_t& index) const {
        if (n.isPart()) {
            const int w = kLabelGap + static_cast<int>(textWidth(partLabel(n, index++)));
            return {w, 0, 0, kPartHeight};
        }
        Extent e;
        if (n.form == Network::Form::Series) {
            for (const Network& p : n.parts) {
                const Extent c = measureV(p, index);
                e.height += c.height;
                e.width = std::max(e.width, c.width);
            }
            return e;
        }
        int column = 0;
        for (size_t i = 0; i < n.parts.size(); ++i) {
            const Extent c = measureV(n.parts[i], index);
            e.height = std::max(e.height, c.height + 2);
            e.width = column + c.width;
            column += c.width + 2;
        }
        return e;
    }

    void wire(GridPoint a, GridPoint b) {
        if (a == b) return;
        if (b.x < a.x || b.y < a.y) std::swap(a, b);
        layout.wires.push_back({a, b});
    }

    void part(Symbol symbol, const std::string& name, double value, std::string label, GridPoint a, GridPoint b) {
        PlacedPart p{symbol, name, value, std::move(label), a, b, {}};
        if (p.vertical())
            p.labelAt = {a.x + kLabelGap, (a.y + b.y) / 2};
        else
            p.labelAt = {(a.x + b.x - static_cast<int>(textWidth(p.label))) / 2 + 1, a.y - 1};
        layout.parts.push_back(std::move(p));
    }

    void placePart(const Network& n, GridPoint a, GridPoint b) {
        const size_t index = next_++;
        part(n.kind == PartKind::Inductor ? Symbol::Inductor : Symbol::Capacitor, names_[index], n.value,
             partLabel(n, index), a, b);
    }

    // A horizontal network from (x, y), `width` columns long.
    void placeH(const Network& n, int x, int y, int width) {
        if (n.isPart()) {
            placePart(n, {x, y}, {x + width, y});
            return;
        }
        if (n.form == Network::Form::Series) {
            int at = x;
            for (const Network& p : n.parts) {
                size_t probe = next_;
                const int w = measureH(p, probe).width;
                placeH(p, at, y, w);
                at += w;
            }
            wire({at, y}, {x + width, y});
            return;
        }
        const int left = x + kStub, right = x + width - kStub;
        wire({x, y}, {left, y});
        wire({right, y}, {x + width, y});
        int row = y, previousBottom = 0;
        for (size_t i = 0; i < n.parts.size(); ++i) {
            size_t probe = next_;
            const Extent c = measureH(n.parts[i], probe);
            if (i > 0) {
                const int next = row + previousBottom - c.top + 1;
                wire({left, row}, {left, next});
                wire({right, row}, {right, next});
                row = next;
            }
            previousBottom = c.bottom;
            placeH(n.parts[i], left, row, right - left);
        }
    }

    // A vertical network from (x, y) down, `height` rows long.
    void placeV(const Network& n, int x, int y, int height) {
        if (n.isPart()) {
            placePart(n, {x, y}, {x, y + height});
            return;
        }
        if (n.form == Network::Form::Series) {
            int at = y;
            for (size_t i = 0; i < n.parts.size(); ++i) {
                size_t probe = next_;
                const int h = measureV(n.parts[i], probe).height;
                // The last part takes what is left down to the end.
                const int given = i + 1 == n.parts.size() ? y + height - at : h;
                placeV(n.parts[i], x, at, given);
                at += given;
            }
            return;
        }
        const int top = y + 1, bottom = y + height - 1;
        wire({x, y}, {x, top});
        wire({x, bottom}, {x, y + height});
        int column = x, previousWidth = 0;
        for (size_t i = 0; i < n.parts.size(); ++i) {
            size_t probe = next_;
            const Extent c = measureV(n.parts[i], probe);
            if (i > 0) {
                const int previous = column;
                column = previous + previousWidth + 2;
                wire({previous, top}, {column, top});
                wire({previous, bottom}, {column, bottom});
            }
            previousWidth = c.width;
            placeV(n.parts[i], column, top, bottom - top);
        }
    }

    SchematicLayout layout;

private:
    Charset charset_;
    std::vector<std::string> names_;
    size_t next_ = 0;
};

} // namespace

std::string partName(const Arm& arm, size_t position, const Network& part, const std::vector<int>& path) {
    if (path.empty()) return arm.name;
    std::string name = (part.kind == PartKind::Inductor ? "L" : "C") + std::to_string(position);
    for (int step : path) name += "." + std::to_string(step);
    return name;
}

SchematicLayout schematicLayout(const Ladder& l, Charset charset) {
    Builder b(charset);
    // First the extents: how far series arms reach above and below the
    // line, and how deep the shunt arms go.
    int above = -1, below = 0, deepest = kPartHeight;
    for (size_t i = 0; i < l.arms.size(); ++i) {
        b.nameParts(l.arms[i], i + 1);
        size_t index = 0;
        if (l.arms[i].placement == Placement::Series) {
            const Extent e = b.measureH(l.arms[i].network, index);
            above = std::min(above, e.top);
            below = std::max(below, e.bottom);
        } else {
            deepest = std::max(deepest, b.measureV(l.arms[i].network, index).height);
        }
    }
    const int y = -above;
    const int rail = y + std::max(deepest, evenUp(below + 2));
    SchematicLayout& out = b.layout;
    out.signalRow = y;
    out.railRow = rail;

    // The source: its resistor in the line, the generator down to the rail.
    const int sourceX = 1;
    int x = sourceX;
    int rightmost = 0;
    const auto labelRight = [&](const PlacedPart& p) {
        rightmost = std::max(rightmost, p.labelAt.x + static_cast<int>(Builder::textWidth(p.label)));
    };
    if (l.source.kind == End::Kind::IdealCurrent)
        b.part(Symbol::CurrentSource, "I1", 0, "I1 1 A", {sourceX, y}, {sourceX, rail});
    else
        b.part(Symbol::VoltageSource, "V1", 0, "V1 1 V", {sourceX, y}, {sourceX, rail});
    labelRight(out.parts.back());
    // Past the generator's label, below the line; a source resistor above
    // the line may start over it, as long as it reaches past it.
    const int sourceLabelEnd = sourceX + kLabelGap + static_cast<int>(Builder::textWidth(out.parts.back().label)) + 1;
    x = sourceLabelEnd;
    if (l.source.isResistance()) {
        const std::string label = b.labelOf("RS", l.source.resistance, Unit::Ohm);
        const int w = std::max(kMinPartWidth, evenUp(static_cast<int>(Builder::textWidth(label)) + 2));
        x = std::max(sourceX + 2, sourceLabelEnd - w);
        b.wire({sourceX, y}, {x, y});
        b.part(Symbol::Resistor, "RS", l.source.resistance, label, {x, y}, {x + w, y});
        x += w;
    } else {
        b.wire({sourceX, y}, {x, y});
    }
    out.spans.push_back({0, x});
    out.input = {x, y};
    std::vector<int> railPoints{sourceX};

    for (size_t i = 0; i < l.arms.size(); ++i) {
        const Arm& arm = l.arms[i];
        b.nameParts(arm, i + 1);
        size_t index = 0;
        const int from = x;
        if (arm.placement == Placement::Series) {
            const Extent e = b.measureH(arm.network, index);
            b.wire({x, y}, {x + 2, y});
            b.placeH(arm.network, x + 2, y, e.width);
            x += 2 + e.width;
        } else {
            const Extent e = b.measureV(arm.network, index);
            const int attach = x + 2;
            b.wire({x, y}, {attach, y});
            b.placeV(arm.network, attach, y, rail - y);
            railPoints.push_back(attach);
            x = attach + e.width + 1;
            b.wire({attach, y}, {x, y});
        }
        out.spans.push_back({from, x});
    }
    for (const PlacedPart& p : out.parts) labelRight(p);
    const int lineEnd = x;
    x = std::max(x, rightmost);

    // The load at the end of the line.
    const int from = x;
    const int loadX = x + 2;
    b.wire({lineEnd, y}, {loadX, y});
    out.output = {loadX, y};
    switch (l.load.kind) {
    case End::Kind::Resistance:
        b.part(Symbol::Resistor, "RL", l.load.resistance, b.labelOf("RL", l.load.resistance, Unit::Ohm), {loadX, y},
               {loadX, rail});
        railPoints.push_back(loadX);
        break;
    case End::Kind::Short:
        b.part(Symbol::Short, "VLOAD", 0, "short", {loadX, y}, {loadX, rail});
        railPoints.push_back(loadX);
        break;
    default: out.loadNote = "open"; break;
    }
    for (const PlacedPart& p : out.parts) labelRight(p);
    out.spans.push_back({from, std::max(rightmost, loadX + 6) + 1});
    // The rail, in pieces between the points where arms reach it.
    std::sort(railPoints.begin(), railPoints.end());
    for (size_t i = 1; i < railPoints.size(); ++i) b.wire({railPoints[i - 1], rail}, {railPoints[i], rail});
    out.ground = {sourceX, rail};
    out.width = out.spans.back().to;
    out.height = rail + 2;
    return std::move(b.layout);
}

} // namespace exports
