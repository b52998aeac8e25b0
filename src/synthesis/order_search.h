// The smallest order of a response that meets a stop-band requirement.
#pragma once

#include "synthesis/response_request.h"

namespace synthesis {

// Attenuation in dB, relative to the pass-band peak, of the response of
// `request` (its order included) at the normalised frequency w. An elliptic
// response takes w as its stop-band edge and gives its least attenuation
// from there on (which is its attenuation at w).
double attenuationAt(const ResponseRequest& request, double w);

// The least stop-band attenuation in dB of the classical elliptic response
// of an order (even ones included, which the ladders take in their modified
// form) from the normalised stop-band edge `stop` (above 1) on, by the
// degree equation: the nome of the result is the nome of 1/stop raised to
// the order.
double classicalEllipticAttenuation(int order, double rippleDb, double stop);

struct OrderChoice {
    bool found = false;
    int order = 0;            // the smallest order that meets it, when found
    double attenuationDb = 0; // what that order has at the frequency
    double bestDb = 0;        // the most any order reaches there (to order 20)
};

// The smallest order (1 to 20; elliptic 2 to 20) whose response has at
// least `attenuationDb` at the normalised frequency `stop`; the order in
// `request` is ignored. Throws SynthesisError for a response that does not
// exist as asked.
OrderChoice smallestOrder(ResponseRequest request, double stop, double attenuationDb);

} // namespace synthesis
