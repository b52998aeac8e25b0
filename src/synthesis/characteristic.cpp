// The choice of a response's characteristic, its Hurwitz denominator, its
// attenuation at a frequency and its frequency scaling.
#include "synthesis/characteristic.h"

#include <string>

#include "synthesis/polynomial_roots.h"

namespace synthesis {

// Checks the order and ripple of a request, hands it to the builder of the chosen response, and
// holds the steps that builders share. A builder sets g and d first; completeFromMagnitude then
// derives e and the delay from g. scaleFrequency comes after that, since it rescales g, d, e and
// the delay together.
template <class Real>
Characteristic<Real> characteristicOf(const ResponseRequest& request) {
    const int lowest = request.response == Response::Elliptic ? 2 : 1;
    if (request.order < lowest || request.order > kMaxEngineOrder)
        throw RangeError("the order must be " + std::to_string(lowest) + " to " + std::to_string(kMaxEngineOrder));
    const bool rippled = request.response == Response::Chebyshev || request.response == Response::Elliptic;
    // Written as a negated range so that a NaN ripple is refused too.
    if (rippled && !(request.rippleDb > 0 && request.rippleDb <= kMaxRippleDb))
        throw RangeError("the pass-band ripple must be above 0 and at most " + std::to_string(int(kMaxRippleDb)) +
                         " dB");
    switch (request.response) {
    case Response::Butterworth: return butterworthCharacteristic<Real>(request.order);
    case Response::Chebyshev: return chebyshevCharacteristic<Real>(request.order, Real(request.rippleDb), request.edge);
    case Response::Bessel: return besselCharacteristic<Real>(request.order);
    case Response::Elliptic: return ellipticCharacteristic<Real>(request);
    case Response::Gaussian: return gaussianCharacteristic<Real>(request.order);
    case Response::Legendre: return legendreCharacteristic<Real>(request.order);
    // Like the elliptic builder, this one takes the whole request, as it reads the stop-band edge
    // or attenuation from it.
    case Response::InverseChebyshev: return inverseChebyshevCharacteristic<Real>(request);
    }
    throw SynthesisError("unknown response");
}

template <class Real>
void completeFromMagnitude(Characteristic<Real>& c) {
    using Complex = ComplexOf<Real>;
    // E(s) E(-s) = G(-s^2): each root x of G gives the pole s = -sqrt(-x),
    // the one of the pair in the left half plane.
    std::vector<Complex> poles;
    const double epsilon2 = c.ellipticPoles ? c.ellipticPoles->epsilon2 : 0;
    // The principal root has no negative real part, so the minus sign picks the left half plane: G
    // = 1 + x has x = -1, giving s = -1.
    for (const Complex& x : roots(c.g, rootEstimates(c, epsilon2))) poles.push_back(-sqrt(-x));
    // The leading coefficient of G is that of E squared, so it must be positive.
    c.e = fromRoots(poles, sqrt(c.g.lead()));
    c.delayAtDc = c.e.coefficient(1) / c.e.coefficient(0);
}

template <class Real>
Real attenuationAt(const Characteristic<Real>& c, const Real& w) {
    const Real x = w * w;
    const Real d = c.d(x);
    // At a transmission zero the quotient below would divide by zero.
    if (d == 0) return Real(std::numeric_limits<double>::infinity());
    return 10 * log10(c.g(x) / (d * d));
}

template <class Real>
void scaleFrequency(Characteristic<Real>& c, const Real& factor) {
    const Real square = factor * factor;
    Real power = 1;
    // The coefficient of x^i gains factor^(2i): with factor 2, 1 + x becomes 1 + 4x.
    for (Real& v : c.g.c) {
        v *= power;
        power *= square;
    }
    power = 1;
    for (Real& v : c.d.c) {
        v *= power;
        power *= square;
    }
    power = 1;
    // E is in s, not x, so each power gains one factor: s + 1 becomes 2s + 1, still matching 1 +
    // 4x.
    for (Real& v : c.e.c) {
        v *= power;
        power *= factor;
    }
    for (Real& w : c.zeros) w /= factor;
    for (Real& x : c.reflection) x /= square;
    c.stopEdge /= factor;
    // Delay is e1 / e0, and only e1 gained the factor.
    c.delayAtDc *= factor;
}

#define LCLADDER_CHARACTERISTIC(R)                                              \
    template Characteristic<R> characteristicOf<R>(const ResponseRequest&);     \
    template void completeFromMagnitude<R>(Characteristic<R>&);                 \
    template R attenuationAt<R>(const Characteristic<R>&, const R&);            \
    template void scaleFrequency<R>(Characteristic<R>&, const R&);
LCLADDER_CHARACTERISTIC(WideReal)
LCLADDER_CHARACTERISTIC(FastReal)
LCLADDER_CHARACTERISTIC(QuadDoubleReal)
#undef LCLADDER_CHARACTERISTIC

} // namespace synthesis
