// What the ladder synthesis is asked for: the response, its order and
// parameters, and the error of a design that cannot be realised.
#pragma once

#include <optional>
#include <stdexcept>

namespace synthesis {

enum class Response { Butterworth, Chebyshev, Bessel, Elliptic, Gaussian, InverseChebyshev, Legendre };

// The edge that the normalised frequency 1 rad/s stands for. Butterworth,
// Bessel, Gaussian, Legendre and inverse Chebyshev are always normalised to
// their 3 dB point; an elliptic response to the ripple edge; a Chebyshev
// response to any of them. ThreeDb is 3 dB below the DC transmission, as the
// calculator converts it (for an even order a ripple valley); ThreeDbPeak
// 3.01 dB below the peak transmission, where the key figures put the 3 dB
// point.
enum class Edge { Ripple, ThreeDb, ThreeDbPeak };

struct ResponseRequest {
    Response response = Response::Butterworth;
    int order = 3;
    double rippleDb = 0;          // Chebyshev and elliptic: pass-band ripple
    Edge edge = Edge::Ripple;     // Chebyshev only
    // Elliptic and inverse Chebyshev: one of the two (the edge, when both
    // are given); the other follows from the order.
    std::optional<double> stopEdge;      // normalised stop-band edge, above 1
    std::optional<double> attenuationDb; // least stop-band attenuation, above the ripple
};

// A design that cannot be built as asked: the message says why.
class SynthesisError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A response asked for with a value outside what it takes (an order, a
// ripple, an edge, an attenuation): a refused value rather than a failure.
class RangeError : public SynthesisError {
public:
    using SynthesisError::SynthesisError;
};

// The ripple and attenuation the synthesis holds to its digits: a stop
// band deeper than this puts the transmission zeros beyond what the digits
// can separate from the poles.
inline constexpr double kMaxRippleDb = 60;
// The highest order the engine designs (the dialogue keeps its own 12).
inline constexpr int kMaxEngineOrder = 20;
inline constexpr double kMaxAttenuationDb = 300;

} // namespace synthesis
