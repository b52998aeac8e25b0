// The inverter design of Matthaei, Young and Jones: the low-pass prototype
// written with admittance inverters between shunt capacitors,
// J01 = sqrt(GA b1 w / g0 g1), Jk,k+1 = w sqrt(bk bk+1 / gk gk+1),
// JN,N+1 = sqrt(GB bN w / gN gN+1) (w the relative bandwidth, bk the
// susceptance slope of resonator k), each inverter built at the centre
// from one series part and its negative shunt images. The series-resonator
// forms are the duals of the shunt ones: they are designed as such with the
// ends' conductances as resistances and every part turned into its dual.
#include "ladder/coupled_resonators.h"

#include <cmath>
#include <numbers>

#include "ladder/frequency_transform.h"

namespace ladder {

std::string topologyName(Topology t) {
    switch (t) {
    case Topology::Transform: return "transform";
    case Topology::TopC: return "top-c";
    case Topology::TopL: return "top-l";
    case Topology::ShuntC: return "shunt-c";
    case Topology::ShuntL: return "shunt-l";
    }
    return "";
}

std::optional<Topology> topologyNamed(const std::string& name) {
    for (Topology t : {Topology::Transform, Topology::TopC, Topology::TopL, Topology::ShuntC, Topology::ShuntL})
        if (topologyName(t) == name) return t;
    return std::nullopt;
}

std::vector<double> prototypeGValues(const Ladder& l) {
    if (!l.source.isResistance() || !l.load.isResistance() || l.arms.empty()) return {};
    std::vector<double> g;
    const auto& first = l.arms.front();
    const auto& last = l.arms.back();
    g.push_back(first.placement == Placement::Shunt ? l.source.resistance : 1 / l.source.resistance);
    for (const Arm& arm : l.arms) {
        const bool expected = arm.network.isPart() && (arm.placement == Placement::Series
                                                           ? arm.network.kind == PartKind::Inductor
                                                           : arm.network.kind == PartKind::Capacitor);
        if (!expected) return {};
        g.push_back(arm.network.value);
    }
    g.push_back(last.placement == Placement::Shunt ? l.load.resistance : 1 / l.load.resistance);
    for (double v : g)
        if (!(v > 0) || !std::isfinite(v)) return {};
    return g;
}

namespace {

// A part's susceptance (or, in the dual, reactance) magnitude at w0, and back.
double magnitudeOf(PartKind kind, double value, double w0) {
    return kind == PartKind::Capacitor ? w0 * value : 1 / (w0 * value);
}
double valueOf(PartKind kind, double magnitude, double w0) {
    return kind == PartKind::Capacitor ? magnitude / w0 : 1 / (w0 * magnitude);
}

// Shunt resonators coupled by series parts of `coupling`, between resistances ra and rb.
std::optional<Ladder> shuntResonators(const std::vector<double>& g, double w0, double fbw, double ra, double rb,
                                      PartKind fixedKind, double fixedValue, PartKind coupling) {
    const size_t n = g.size() - 2;
    const double fixedB = magnitudeOf(fixedKind, fixedValue, w0);
    std::vector<double> b(n, fixedB), absorbed(n), couplingB(n + 1), j(n + 1);
    const bool iterate = fixedKind == coupling; // the fixed part is the one that absorbs
    for (int pass = 0; pass < 400; ++pass) {
        j[0] = std::sqrt(b[0] * fbw / (ra * g[0] * g[1]));
        for (size_t k = 1; k < n; ++k) j[k] = fbw * std::sqrt(b[k - 1] * b[k] / (g[k] * g[k + 1]));
        j[n] = std::sqrt(b[n - 1] * fbw / (rb * g[n] * g[n + 1]));
        // An end: the resistance behind one series part is, at w0, the
        // conductance J^2 R the inverter would show, beside a susceptance
        // of the coupling's kind that the resonator absorbs.
        std::vector<double> endB(2);
        for (int side = 0; side < 2; ++side) {
            const double r = side == 0 ? ra : rb;
            const double t = j[side == 0 ? 0 : n] * r;
            if (!(t < 1)) return std::nullopt;
            double part, image;
            if (coupling == PartKind::Capacitor) {
                const double x = t / std::sqrt(1 - t * t); // w0 C R
                part = x / r;                              // w0 C
                image = part / (1 + x * x);
            } else {
                const double x = std::sqrt(1 / (j[side == 0 ? 0 : n] * j[side == 0 ? 0 : n]) - r * r); // w0 L
                part = 1 / x;                                                                           // 1 / (w0 L)
                image = x / (r * r + x * x);
            }
            couplingB[side == 0 ? 0 : n] = part;
            endB[side] = image;
        }
        for (size_t k = 1; k < n; ++k) couplingB[k] = j[k];
        for (size_t k = 0; k < n; ++k) {
            absorbed[k] = (k == 0 ? endB[0] : j[k]) + (k == n - 1 ? endB[1] : j[k + 1]);
            if (n == 1) absorbed[k] = endB[0] + endB[1];
        }
        if (!iterate) break;
        double change = 0;
        for (size_t k = 0; k < n; ++k) {
            const double next = fixedB + absorbed[k];
            if (!std::isfinite(next)) return std::nullopt;
            change = std::max(change, std::fabs(next - b[k]) / next);
            b[k] = next;
        }
        if (change < 1e-15) break;
    }
    Ladder l;
    l.filter = FilterKind::BandPass;
    l.precision = Precision::Double;
    l.source = End::resistor(ra);
    l.load = End::resistor(rb);
    for (size_t k = 0; k <= n; ++k) {
        l.arms.push_back({"", Placement::Series, Network::part(coupling, valueOf(coupling, couplingB[k], w0))});
        if (k == n) break;
        const double absorbing = b[k] - absorbed[k];
        if (!(absorbing > 0)) return std::nullopt;
        const double c = valueOf(PartKind::Capacitor, coupling == PartKind::Capacitor ? absorbing : b[k], w0);
        const double ind = valueOf(PartKind::Inductor, coupling == PartKind::Inductor ? absorbing : b[k], w0);
        l.arms.push_back({"", Placement::Shunt,
                          Network::combination(Network::Form::Parallel,
                                               {Network::part(PartKind::Capacitor, c), Network::part(PartKind::Inductor, ind)})});
    }
    for (const Arm& arm : l.arms) {
        bool fine = true;
        forEachPart(arm.network, [&](const Network& p, const std::vector<int>&) {
            fine = fine && p.value > 0 && std::isfinite(p.value);
        });
        if (!fine) return std::nullopt;
    }
    return l;
}

PartKind dualKind(PartKind k) { return k == PartKind::Capacitor ? PartKind::Inductor : PartKind::Capacitor; }

void dualise(Network& n) {
    if (n.isPart()) {
        n.kind = dualKind(n.kind);
        return;
    }
    n.form = n.form == Network::Form::Parallel ? Network::Form::Series : Network::Form::Parallel;
    // C || L turns into L + C: inductor first, as the transformed resonators read.
    for (Network& p : n.parts) dualise(p);
}

} // namespace

PartKind fixedResonatorKind(const ResonatorChoice& choice) {
    return choice.kind == ResonatorChoice::Kind::Capacitance ? PartKind::Capacitor : PartKind::Inductor;
}

int resonatorInductorIndex(Topology t) { return t == Topology::TopC || t == Topology::TopL ? 1 : 0; }

std::optional<Ladder> coupledLadder(const std::vector<double>& g, const CoupledPlan& plan, double rs, double rl) {
    if (g.size() < 3 || !(rs > 0) || !(rl > 0) || plan.topology == Topology::Transform) return std::nullopt;
    const double w0 = 2 * std::numbers::pi * plan.centreHz;
    const double fbw = plan.widthHz / plan.centreHz;
    PartKind fixedKind = fixedResonatorKind(plan.resonator);
    double fixedValue = plan.resonator.value;
    if (plan.resonator.kind == ResonatorChoice::Kind::Default) fixedValue = std::sqrt(rs * rl) / w0;
    if (!(fixedValue > 0) || !(fbw > 0) || !std::isfinite(fbw)) return std::nullopt;
    std::optional<Ladder> l;
    switch (plan.topology) {
    case Topology::TopC: l = shuntResonators(g, w0, fbw, rs, rl, fixedKind, fixedValue, PartKind::Capacitor); break;
    case Topology::TopL: l = shuntResonators(g, w0, fbw, rs, rl, fixedKind, fixedValue, PartKind::Inductor); break;
    case Topology::ShuntC:
    case Topology::ShuntL: {
        // The dual: shunt capacitors between series resonators are series
        // inductors between shunt ones, with the ends' conductances.
        const PartKind coupling = plan.topology == Topology::ShuntC ? PartKind::Inductor : PartKind::Capacitor;
        l = shuntResonators(g, w0, fbw, 1 / rs, 1 / rl, dualKind(fixedKind), fixedValue, coupling);
        if (!l) return std::nullopt;
        for (Arm& arm : l->arms) {
            arm.placement = arm.placement == Placement::Series ? Placement::Shunt : Placement::Series;
            dualise(arm.network);
        }
        l->source = End::resistor(rs);
        l->load = End::resistor(rl);
        break;
    }
    case Topology::Transform: break;
    }
    if (l) nameArms(*l);
    return l;
}

} // namespace ladder
