// The transfer function of a response as the ladder synthesis takes it:
// |H(jw)|^2 = D(x)^2 / G(x) with x = w^2, the Hurwitz denominator E(s) with
// |E(jw)|^2 = G(w^2), and the finite transmission zeros. The largest
// pass-band value of |H| is 1.
#pragma once

#include <vector>

#include "synthesis/polynomial.h"
#include "synthesis/response_request.h"

namespace synthesis {

struct Characteristic {
    Polynomial g;             // |E(jw)|^2 in x
    Polynomial d;             // F(jw) in x: F(s) = D(-s^2)
    Polynomial e;             // E(s), zeros in the left half plane
    std::vector<Real> zeros;  // finite transmission zeros w > 0 (s = +-jw)
    Real stopEdge = 0;        // elliptic: the edge of the stop band it has
    Real attenuationDb = 0;   // elliptic: least attenuation from that edge on
    Real delayAtDc = 0;       // group delay at w = 0
};

// Throws SynthesisError for a response that does not exist as asked.
Characteristic characteristicOf(const ResponseRequest& request);

Characteristic butterworthCharacteristic(int order);
Characteristic chebyshevCharacteristic(int order, const Real& rippleDb, Edge edge);
Characteristic besselCharacteristic(int order);
Characteristic ellipticCharacteristic(const ResponseRequest& request);
// The least stop-band attenuation of an elliptic response with its edge or
// attenuation as in request, without building it (no upper limit).
Real ellipticAttenuation(const ResponseRequest& request);

// Fills e from g (the factor with its zeros in the left half plane) and
// delayAtDc from e.
void completeFromMagnitude(Characteristic& c);
// Attenuation in dB relative to the pass-band peak at the normalised w.
Real attenuationAt(const Characteristic& c, const Real& w);
// The same response with w scaled: H'(jw) = H(j w factor).
void scaleFrequency(Characteristic& c, const Real& factor);

} // namespace synthesis
