// The transfer function of a response as the ladder synthesis takes it:
// |H(jw)|^2 = D(x)^2 / G(x) with x = w^2, the Hurwitz denominator E(s) with
// |E(jw)|^2 = G(w^2), and the finite transmission zeros. The largest
// pass-band value of |H| is 1.
#pragma once

#include <complex>
#include <optional>
#include <type_traits>
#include <vector>

#include "synthesis/polynomial.h"
#include "synthesis/response_request.h"

namespace synthesis {

// An elliptic response in doubles: the order, the modulus and ripple
// factor, and for an even order the map of the modified form, x_c =
// (a x + m2) / (1 + b x).
struct EllipticPoles {
    int order = 0;
    double k = 0;
    double epsilon2 = 0;
    bool modified = false;
    double m2 = 0, a = 0, b = 0;
};

template <class Real>
struct Characteristic {
    Polynomial<Real> g;             // |E(jw)|^2 in x
    Polynomial<Real> d;             // F(jw) in x: F(s) = D(-s^2)
    Polynomial<Real> e;             // E(s), zeros in the left half plane
    std::vector<Real> zeros;  // finite transmission zeros w > 0 (s = +-jw)
    Real stopEdge = 0;        // elliptic: the edge of the stop band it has
    Real attenuationDb = 0;   // elliptic: least attenuation from that edge on
    Real delayAtDc = 0;       // group delay at w = 0
    // Where the response gives them in closed form, the roots in x of
    // G - D^2 (the reflection zeros between equal resistors): reflectionAtDc
    // of them at x = 0 and each of `reflection` twice; -1 where unknown.
    int reflectionAtDc = -1;
    std::vector<Real> reflection;
    // Elliptic: what the estimates of the poles in closed form need.
    std::optional<EllipticPoles> ellipticPoles;
};

// The roots in x of an elliptic response's D^2 (1 + epsilon2 R^2), G for its
// own epsilon2 and G - k D^2 for epsilon2 / (1 - k), from the Jacobi
// functions in doubles: estimates for Newton's steps where the poles crowd
// too closely for the iteration in doubles (above order 15).
std::vector<std::complex<double>> ellipticRootEstimates(const EllipticPoles& poles, double epsilon2);

// Those estimates for c's roots at ripple factor epsilon2 where c is
// elliptic and the arithmetic one of libqd's (the wide reference finds its
// roots on its own); otherwise none.
template <class Real>
std::vector<std::complex<double>> rootEstimates(const Characteristic<Real>& c, double epsilon2) {
    if constexpr (std::is_same_v<Real, WideReal>) return {};
    else return c.ellipticPoles ? ellipticRootEstimates(*c.ellipticPoles, epsilon2)
                                : std::vector<std::complex<double>>{};
}

// Throws SynthesisError for a response that does not exist as asked.
template <class Real>
Characteristic<Real> characteristicOf(const ResponseRequest& request);

template <class Real>
Characteristic<Real> butterworthCharacteristic(int order);
template <class Real>
Characteristic<Real> chebyshevCharacteristic(int order, const Real& rippleDb, Edge edge);
template <class Real>
Characteristic<Real> besselCharacteristic(int order);
template <class Real>
Characteristic<Real> gaussianCharacteristic(int order);
template <class Real>
Characteristic<Real> legendreCharacteristic(int order);
template <class Real>
Characteristic<Real> inverseChebyshevCharacteristic(const ResponseRequest& request);
// Its least stop-band attenuation with the edge or attenuation of request.
template <class Real>
Real inverseChebyshevAttenuation(const ResponseRequest& request);
template <class Real>
Characteristic<Real> ellipticCharacteristic(const ResponseRequest& request);
// The least stop-band attenuation of an elliptic response with its edge or
// attenuation as in request, without building it (no upper limit).
template <class Real>
Real ellipticAttenuation(const ResponseRequest& request);

// Fills e from g (the factor with its zeros in the left half plane) and
// delayAtDc from e.
template <class Real>
void completeFromMagnitude(Characteristic<Real>& c);
// Attenuation in dB relative to the pass-band peak at the normalised w.
template <class Real>
Real attenuationAt(const Characteristic<Real>& c, const Real& w);
// The same response with w scaled: H'(jw) = H(j w factor).
template <class Real>
void scaleFrequency(Characteristic<Real>& c, const Real& factor);

} // namespace synthesis
