// Narrow-band band-pass ladders of coupled resonators: N equal resonators
// joined by admittance inverters (shunt resonators, series coupling parts)
// or impedance inverters (series resonators, shunt coupling parts), each
// inverter a pi or T of one kind of part whose negative parts are absorbed
// into the resonators next to it, the ends matched through one coupling
// part. Exact at the centre frequency, close to the ideal response only as
// the band narrows; the response engine measures how close.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ladder/ladder.h"

namespace ladder {

enum class Topology { Transform, TopC, TopL, ShuntC, ShuntL };

// "transform", "top-c", ...; and back (empty for an unknown name).
std::string topologyName(Topology topology);
std::optional<Topology> topologyNamed(const std::string& name);

// The part every resonator holds at the value asked for; the other part of
// the resonator tunes it. Default: an inductor whose reactance at the
// centre is the impedance level sqrt(RS RL).
struct ResonatorChoice {
    enum class Kind { Default, Inductance, Capacitance };
    Kind kind = Kind::Default;
    double value = 0; // henries or farads
};

// The g-values g0 .. gN+1 of a normalised all-pole low-pass ladder (plain
// arms only, both ends resistive), in the convention of the inverter
// formulas: each end as a resistance next to a shunt capacitor and as a
// conductance next to a series inductor, so that g0 g1 and gN gN+1 stay
// what they are when the ladder is scaled to another impedance. Empty
// for a ladder that is not of that shape.
std::vector<double> prototypeGValues(const Ladder& normalised);

struct CoupledPlan {
    Topology topology = Topology::TopC;
    double centreHz = 0;
    double widthHz = 0;
    ResonatorChoice resonator;
};

// The coupled ladder between RS and RL, arms from the source: coupling,
// resonator, coupling, ..., resonator, coupling (2N + 1 arms). Each
// resonator arm holds two parts (the parallel C || L of a shunt one, the
// series L + C of a series one). Empty when a part would come out zero,
// negative or not finite: the band is too wide for the form, or the
// resonator value too far from the impedance level for the ends to match.
std::optional<Ladder> coupledLadder(const std::vector<double>& g, const CoupledPlan& plan, double rs, double rl);

// The resonator arm of a coupled ladder holds its parts in this order:
// index of the inductor and of the capacitor.
int resonatorInductorIndex(Topology topology);

// The part every resonator keeps at its value: its kind.
PartKind fixedResonatorKind(const ResonatorChoice& choice);

} // namespace ladder
