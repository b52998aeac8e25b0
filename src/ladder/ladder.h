// The physical ladder: what to build, as every writer and analysis reads it.
// Arms run from the source end; each arm sits in series with the signal path
// or as a shunt to ground, and holds one part or a series/parallel
// combination of parts (nested as deep as a transformation needs: a
// band-pass resonator arm of an elliptic ladder is a combination of
// combinations). The ends are a resistance or an ideal end.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ladder {

enum class FilterKind { LowPass, HighPass, BandPass, BandStop };
enum class PartKind { Inductor, Capacitor };
enum class Placement { Series, Shunt };

// One part, or a combination of parts. A plain part has no children; a
// combination has at least two and no kind or value of its own.
struct Network {
    enum class Form { Part, Series, Parallel };
    Form form = Form::Part;
    PartKind kind = PartKind::Inductor; // a part only
    double value = 0;                   // a part only: henries or farads
    std::vector<Network> parts;         // a combination only

    static Network part(PartKind kind, double value) { return {Form::Part, kind, value, {}}; }
    static Network combination(Form form, std::vector<Network> parts) {
        return {form, PartKind::Inductor, 0, std::move(parts)};
    }
    bool isPart() const { return form == Form::Part; }
};

struct Arm {
    std::string name; // "L1", "C2" for a plain part; the position number otherwise
    Placement placement = Placement::Series;
    Network network;
};

// An end of the ladder: a resistance, or an ideal end. At the source an
// ideal end is a voltage source (zero resistance) or a current source
// (infinite resistance); at the load it is a short or an open end.
struct End {
    enum class Kind { Resistance, IdealVoltage, IdealCurrent, Short, Open };
    Kind kind = Kind::Resistance;
    double resistance = 0; // ohms; Resistance only

    static End resistor(double ohms) { return {Kind::Resistance, ohms}; }
    static End ideal(Kind kind) { return {kind, 0}; }
    bool isResistance() const { return kind == Kind::Resistance; }
};

// How the values were made: the calculator's arithmetic stores every value
// as a 32-bit real, and writers show such a value as the shortest decimal
// that reads back to it; other syntheses keep double precision.
enum class Precision { Single, Double };

struct Ladder {
    FilterKind filter = FilterKind::LowPass;
    End source;
    End load;
    std::vector<Arm> arms; // from the source end
    Precision precision = Precision::Single;
};

// Calls visit(part, path) for every part of an arm in order, depth first;
// path holds the 1-based index of the part at each level of combination
// (empty for a plain part).
template <typename Visit>
void forEachPart(const Network& network, Visit&& visit, std::vector<int>& path) {
    if (network.isPart()) {
        visit(network, path);
        return;
    }
    for (size_t i = 0; i < network.parts.size(); ++i) {
        path.push_back(static_cast<int>(i + 1));
        forEachPart(network.parts[i], visit, path);
        path.pop_back();
    }
}

template <typename Visit>
void forEachPart(const Network& network, Visit&& visit) {
    std::vector<int> path;
    forEachPart(network, visit, path);
}

// The smallest and largest value of one kind of part in the ladder; both 0
// when it has none.
struct ValueRange {
    double smallest = 0;
    double largest = 0;
};
inline ValueRange valueRange(const Ladder& l, PartKind kind) {
    ValueRange r{INFINITY, 0};
    for (const Arm& arm : l.arms)
        forEachPart(arm.network, [&](const Network& part, const std::vector<int>&) {
            if (part.kind != kind) return;
            r.smallest = std::min(r.smallest, part.value);
            r.largest = std::max(r.largest, part.value);
        });
    if (r.largest == 0) r.smallest = 0;
    return r;
}

} // namespace ladder
