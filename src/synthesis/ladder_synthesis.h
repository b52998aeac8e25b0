// The general ladder synthesis: from a response and the terminations to
// the two normalised low-pass ladders that realise it (1 ohm at the
// resistor end, the edge at 1 rad/s, values in henries and farads). The
// calculator's closed forms for Butterworth and Chebyshev are separate and
// untouched; this engine serves every response, elliptic ones included.
#pragma once

#include "ladder/ladder.h"
#include "synthesis/response_request.h"

namespace synthesis {

struct Terminations {
    bool doubly = true;
    double loadRatio = 1;         // doubly terminated: RL / RS
    bool resistorAtSource = true; // singly terminated: where the one resistor is
};

// The two variants, as the calculator lists them. Doubly terminated: the
// first built from the source (1 ohm) into loadRatio ohms; the second is
// its dual taken from the load end and scaled to the same ends. Singly
// terminated: the first for an ideal end of infinite impedance (an open
// load, or a current source), the second its dual for an ideal end of zero
// impedance (a short, or a voltage source).
// The arithmetic of the synthesis. Fast: double-double, which hands the
// design to quad-double, and that to the 100-digit one, wherever its own
// residues do not show the digits of a double. Wide: the 100-digit one
// alone, the reference.
enum class Digits { Fast, QuadDouble, Wide };

struct Prototype {
    ladder::Ladder first;
    ladder::Ladder second;
    double stopEdge = 0;      // elliptic: the normalised stop-band edge it has
    double attenuationDb = 0; // elliptic: its least attenuation from that edge on
    double delayAtDc = 0;     // group delay at DC, in seconds at 1 rad/s
    Digits arithmetic = Digits::Fast; // the one that made it
};

// Throws SynthesisError when the response does not exist as asked or the
// ladder cannot be realised with positive, finite elements.
Prototype synthesizePrototype(const ResponseRequest& request, const Terminations& ends, Digits digits = Digits::Fast);

// The dual ladder (series and shunt, inductors and capacitors, resistances
// and conductances, ideal ends exchanged), the same ladder seen from its
// load end, and the ladder at another impedance level.
ladder::Ladder dualOf(const ladder::Ladder& ladder);
ladder::Ladder reversedOf(const ladder::Ladder& ladder);
ladder::Ladder scaledOf(const ladder::Ladder& ladder, double ohms);

} // namespace synthesis
