// Netlist rules kept here: every value is in exponent form (SPICE reads a
// bare "M" as milli, and no suffix is ever needed); element names start with
// their kind letter and carry the arm's position, and the path of a part
// inside a combination (L3_1, C3_2); an ideal open end is a 1e12 ohm
// resistor, an ideal short a 0 V source (VLOAD, whose current is the
// output), an ideal source a plain voltage or current source.
#include "export/spice_writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <vector>

#include "export/design_title.h"
#include "export/number_text.h"
#include "ladder/blocking_frequencies.h"

namespace exports {

using namespace ladder;

namespace {

struct NetlistBuilder {
    Precision precision;
    std::string lines;
    int nodes = 0;

    std::string newNode() { return "n" + std::to_string(++nodes); }

    std::string partName(PartKind kind, size_t position, const std::vector<int>& path) const {
        std::string name = (kind == PartKind::Inductor ? "L" : "C") + std::to_string(position);
        for (int step : path) name += "_" + std::to_string(step);
        return name;
    }

    // The network between nodes a and b; a series combination gets nodes of its own.
    void emit(const Network& n, const std::string& a, const std::string& b, size_t position, std::vector<int>& path) {
        if (n.isPart()) {
            lines += partName(n.kind, position, path) + " " + a + " " + b + " " + exponentText(n.value, precision) + "\n";
            return;
        }
        std::string from = a;
        for (size_t i = 0; i < n.parts.size(); ++i) {
            path.push_back(static_cast<int>(i + 1));
            if (n.form == Network::Form::Parallel) {
                emit(n.parts[i], a, b, position, path);
            } else {
                const std::string to = i + 1 == n.parts.size() ? b : newNode();
                emit(n.parts[i], from, to, position, path);
                from = to;
            }
            path.pop_back();
        }
    }

    void subcircuit(const Ladder& l, const std::string& name) {
        lines += ".subckt " + name + " in out\n";
        // The node after the last series arm is "out"; shunt arms hang on the node they follow.
        size_t seriesLeft = 0;
        for (const Arm& arm : l.arms) seriesLeft += arm.placement == Placement::Series;
        const bool anySeries = seriesLeft > 0;
        std::string node = anySeries ? "in" : "out";
        for (size_t i = 0; i < l.arms.size(); ++i) {
            const Arm& arm = l.arms[i];
            std::vector<int> path;
            if (arm.placement == Placement::Shunt) {
                emit(arm.network, node, "0", i + 1, path);
            } else {
                const std::string next = --seriesLeft == 0 ? "out" : newNode();
                emit(arm.network, node, next, i + 1, path);
                node = next;
            }
        }
        // Without a series arm the two ports are one node.
        if (!anySeries) lines += "VTHRU in out 0\n";
        lines += ".ends " + name + "\n";
    }
};

std::string describeEnd(const End& e, bool source) {
    switch (e.kind) {
    case End::Kind::Resistance: return std::string(source ? "RS=" : "RL=") + shortestText(e.resistance, Precision::Double) + " ohm";
    case End::Kind::IdealVoltage: return "ideal voltage source";
    case End::Kind::IdealCurrent: return "ideal current source";
    case End::Kind::Short: return "load short";
    case End::Kind::Open: return "load open";
    }
    return "";
}

} // namespace

// Two decades either side of the cut-off, 50 points a decade. A band gets
// 500 points over five times its edge ratio either side of its centre (two
// decades at most), so that a narrow band is swept too. The ends are a
// whole number of steps apart, so the points are the same however a
// simulator spreads them; the grid moves by a fraction of a step when a
// point would land on a frequency where the bench ladder blocks (a lossless
// band-stop at its centre), where the output is exactly 0 and its dB value
// has none.
std::string sweepLine(const DesignSummary& s, const Ladder& bench) {
    double span = 100;
    int perDecade = 50;
    if (s.band) {
        span = std::min(100.0, std::pow(s.band->f2 / s.band->f1, 5));
        perDecade = static_cast<int>(std::ceil(250 / std::log10(span)));
    }
    const double centre = s.fc;
    const double steps = std::ceil(perDecade * std::log10(span) - 1e-9);
    const std::vector<double> blocking = blockingFrequencies(bench);
    // The least distance, in steps, from a blocking frequency to a point.
    const auto clearance = [&](double shift) {
        double least = 1;
        for (double hz : blocking) {
            const double at = perDecade * std::log10(hz / centre) - shift;
            least = std::min(least, std::fabs(at - std::round(at)));
        }
        return least;
    };
    double shift = 0, best = -1;
    for (double candidate : {0.0, 0.5, 0.25, 0.75, 0.125, 0.375, 0.625, 0.875}) {
        const double c = clearance(candidate);
        if (c > best) best = c, shift = candidate;
        if (best >= 0.05) break;
    }
    const double from = centre * std::pow(10.0, (shift - steps) / perDecade),
                 to = centre * std::pow(10.0, (shift + steps) / perDecade);
    return ".ac dec " + std::to_string(perDecade) + " " + exponentText(from, Precision::Double) + " " +
           exponentText(to, Precision::Double) + "\n";
}

std::string designSpice(const Design& d, int benchVariant) {
    const DesignSummary& s = d.summary;
    const Precision p = d.precision;
    std::string out;
    std::string response = s.response;
    if (!response.empty()) response[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(response[0])));
    out += "* lcladder " LCLADDER_VERSION ": " + response + " " + filterWords(s.filter) + " filter, N=" +
           std::to_string(s.order);
    if (s.response == "chebyshev")
        out += ", ripple " + shortestText(s.rippleDb, p) + " dB (" + (s.edge == "3db" ? "3 dB" : s.edge == "3db-peak" ? "3 dB below the peak," : "ripple") +
               " band edge)";
    out += "\n* " + std::string(s.singly ? "singly" : "doubly") + " terminated, ";
    if (s.band)
        out += "f1=" + shortestText(s.band->f1, p) + " Hz, f2=" + shortestText(s.band->f2, p) + " Hz (f0=" +
               shortestText(s.band->f0, p) + " Hz, bw=" + shortestText(s.band->bw, p) + " Hz)";
    else
        out += "Fc=" + shortestText(s.fc, p) + " Hz";
    if (s.rs) out += ", RS=" + shortestText(*s.rs, p) + " ohm";
    if (s.rl) out += ", RL=" + shortestText(*s.rl, p) + " ohm";
    out += "\n";
    if (d.loadReplaced)
        out += "* the load asked for (" + shortestText(d.loadReplaced->requestedRl, p) +
               " ohm) is not realizable; the ladders are for RL=" + shortestText(d.loadReplaced->rl, p) + " ohm\n";
    for (size_t v = 0; v < d.variants.size(); ++v)
        out += "* variant " + std::to_string(v + 1) + ": " + describeEnd(d.variants[v].source, true) + ", " +
               describeEnd(d.variants[v].load, false) + "\n";
    out += "\n";

    for (size_t v = 0; v < d.variants.size(); ++v) {
        NetlistBuilder builder{p, "", 0};
        builder.subcircuit(d.variants[v], "lcladder_v" + std::to_string(v + 1));
        out += builder.lines + "\n";
    }

    const Ladder& bench = d.variants.at(static_cast<size_t>(benchVariant - 1));
    out += "* test bench: variant " + std::to_string(benchVariant) + " between its terminations\n";
    switch (bench.source.kind) {
    case End::Kind::Resistance:
        out += "V1 src 0 DC 0 AC 1\nRS src in " + exponentText(bench.source.resistance, p) + "\n";
        break;
    case End::Kind::IdealCurrent: out += "I1 0 in DC 0 AC 1\n"; break;
    default: out += "V1 in 0 DC 0 AC 1\n"; break;
    }
    out += "XF in out lcladder_v" + std::to_string(benchVariant) + "\n";
    switch (bench.load.kind) {
    case End::Kind::Resistance: out += "RL out 0 " + exponentText(bench.load.resistance, p) + "\n"; break;
    case End::Kind::Short: out += "VLOAD out 0 0\n"; break;
    default: out += "RL out 0 1e+12\n"; break;
    }
    // The node s21 carries the transmission as the figures define it, so
    // that the printed loss is the one the other formats give: doubly
    // terminated the transducer gain 2 sqrt(RS/RL) V2/E; singly terminated
    // V2/E, RS I2/E into a short, or V2/(RL I) from a current source.
    const bool resistiveSource = bench.source.kind == End::Kind::Resistance;
    const bool resistiveLoad = bench.load.kind == End::Kind::Resistance;
    out += "* s21: the transmission of the figures; the loss printed is -db(v(s21)) in dB\n";
    if (bench.load.kind == End::Kind::Short) {
        out += "HS21 s21 0 VLOAD " + exponentText(resistiveSource ? bench.source.resistance : 1.0, p) + "\n";
    } else {
        double gain = 1;
        if (resistiveSource && resistiveLoad)
            gain = 2 * std::sqrt(bench.source.resistance / bench.load.resistance);
        else if (bench.source.kind == End::Kind::IdealCurrent && resistiveLoad)
            gain = 1 / bench.load.resistance;
        out += "ES21 s21 0 out 0 " + exponentText(gain, Precision::Double) + "\n";
    }
    out += sweepLine(s, bench);
    out += ".print ac -db(v(s21)) vp(s21)\n";
    out += ".end\n";
    return out;
}

} // namespace exports
