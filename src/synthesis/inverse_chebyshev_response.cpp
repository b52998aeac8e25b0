// The inverse Chebyshev response: flat in the pass band, equiripple in the
// stop band. With the stop edge at 1, |H|^2 = eps^2 T_N(1/w)^2 / (1 + eps^2
// T_N(1/w)^2), least stop-band attenuation 10 log10(1 + 1/eps^2); in x = w^2,
// D(x) = eps x^(N/2) T_N(1/w) and G = x^N + D^2. Its transmission zeros lie
// at 1 / cos((2i - 1) pi / 2N), and every reflection zero at DC.
//
// An even order has a finite attenuation at infinity, which a ladder between
// resistors cannot give; the modified form maps x = X u / (X + u), X the
// highest transmission zero: that zero moves to infinity, DC and the stop-band
// values stay, the stop edge moves up to X / (X - 1). The response is then
// scaled to its 3 dB point, which the classical response has at
// T_N(1/w)^2 = 1/eps^2 and the map carries along.
#include <string>

#include "synthesis/characteristic.h"

namespace synthesis {

namespace {

// The classical transmission zeros in x, rising; the highest is X.
template <class Real>
std::vector<Real> classicalZeros(int n) {
    std::vector<Real> x;
    for (int i = 1; i <= n / 2; ++i) {
        const Real y = cos(Real(2 * i - 1) * Arithmetic<Real>::pi() / (2 * n));
        x.push_back(1 / (y * y));
    }
    return x;
}

// x of the classical response from u of the modified one, and back.
template <class Real>
Real classicalOf(const Real& u, const Real& top) {
    return top * u / (top + u);
}
template <class Real>
Real modifiedOf(const Real& x, const Real& top) {
    return top * x / (top - x);
}

template <class Real>
struct Shape {
    Real inverseEpsilon;  // 1 / eps
    Real threeDbU;        // the 3 dB point, in the response's own x (u for the modified form)
    Real stopU;           // the stop edge, likewise
    Real attenuationDb;   // least attenuation from the stop edge on
};

template <class Real>
Shape<Real> shapeOf(const ResponseRequest& request) {
    const int n = request.order;
    const bool even = n % 2 == 0;
    const Real top = even ? classicalZeros<Real>(n).back() : Real(0);
    Shape<Real> s;
    s.stopU = even ? modifiedOf(Real(1), top) : Real(1);
    Real x3; // the classical 3 dB point in x
    if (request.stopEdge) {
        if (!(*request.stopEdge > 1)) throw RangeError("the stop-band edge must lie above Fc");
        const Real edge2 = Real(*request.stopEdge) * Real(*request.stopEdge);
        // stopU / u3 = edge^2 with u3 the image of x3.
        x3 = even ? Real(top / (edge2 * (top - 1) + 1)) : Real(1 / edge2);
        s.inverseEpsilon = cosh(Real(n) * acosh(Real(1 / sqrt(x3))));
        s.attenuationDb = 10 * log10(1 + s.inverseEpsilon * s.inverseEpsilon);
    } else if (request.attenuationDb) {
        if (!(*request.attenuationDb > 3.0103) || *request.attenuationDb > kMaxAttenuationDb)
            throw RangeError("the stop-band attenuation must be above 3.0103 dB and at most " +
                             std::to_string(int(kMaxAttenuationDb)) + " dB");
        s.attenuationDb = Real(*request.attenuationDb);
        s.inverseEpsilon = sqrt(pow(Real(10), s.attenuationDb / 10) - 1);
        const Real y3 = cosh(acosh(s.inverseEpsilon) / n);
        x3 = 1 / (y3 * y3);
    } else {
        throw RangeError("an inverse Chebyshev response needs the stop-band edge or the attenuation");
    }
    s.threeDbU = even ? modifiedOf(x3, top) : x3;
    return s;
}

} // namespace

template <class Real>
Real inverseChebyshevAttenuation(const ResponseRequest& request) {
    return shapeOf<Real>(request).attenuationDb;
}

template <class Real>
Characteristic<Real> inverseChebyshevCharacteristic(const ResponseRequest& request) {
    const int n = request.order;
    const bool even = n % 2 == 0;
    const Shape<Real> s = shapeOf<Real>(request);
    if (s.attenuationDb > kMaxAttenuationDb)
        throw RangeError("this stop-band edge gives " +
                         std::to_string(static_cast<long>(Arithmetic<Real>::toDouble(s.attenuationDb))) +
                         " dB, more than the " + std::to_string(int(kMaxAttenuationDb)) + " dB the synthesis holds");
    const std::vector<Real> zeros = classicalZeros<Real>(n);
    const Real top = even ? zeros.back() : Real(0);
    // D is D(0) prod (1 - x / x_i) over the finite zeros (an odd order's
    // zero of T_N at y = 0 is the one at infinity), and the 3 dB point fixes
    // D(0), as eps does.
    Characteristic<Real> c;
    Polynomial<Real> d = Polynomial<Real>::constant(1);
    Polynomial<Real> reflection = Polynomial<Real>::constant(1);
    for (int i = 0; i < n; ++i) reflection = timesS(reflection); // x^N (or u^N)
    if (!even) {
        for (const Real& x : zeros) {
            d = d * Polynomial<Real>(std::vector<Real>{Real(1), Real(-1 / x)});
            c.zeros.push_back(sqrt(x));
        }
    } else {
        // (x - x_i) (X + u) = (X - x_i) u - x_i X; the top zero leaves -X^2.
        for (size_t i = 0; i + 1 < zeros.size(); ++i) {
            const Real u = modifiedOf(zeros[i], top);
            d = d * Polynomial<Real>(std::vector<Real>{Real(1), Real(-1 / u)});
            c.zeros.push_back(sqrt(u));
        }
    }
    // Scale so that |H|^2 = D^2 / (D^2 + x^N) crosses 1/2 at the 3 dB point:
    // D(u3)^2 = u3^N there, and the classical response meets that where
    // eps^2 T^2 = 1, the modified one at its image.
    const Real at3 = d(s.threeDbU);
    const Real level = sqrt(reflection(s.threeDbU)) / at3;
    d = level * d;
    c.d = d;
    c.g = d * d + reflection;
    c.reflectionAtDc = n;
    completeFromMagnitude(c);
    c.stopEdge = sqrt(s.stopU);
    c.attenuationDb = s.attenuationDb;
    scaleFrequency(c, Real(sqrt(s.threeDbU)));
    return c;
}

template Characteristic<WideReal> inverseChebyshevCharacteristic<WideReal>(const ResponseRequest&);
template Characteristic<FastReal> inverseChebyshevCharacteristic<FastReal>(const ResponseRequest&);
template Characteristic<QuadDoubleReal> inverseChebyshevCharacteristic<QuadDoubleReal>(const ResponseRequest&);
template WideReal inverseChebyshevAttenuation<WideReal>(const ResponseRequest&);
template FastReal inverseChebyshevAttenuation<FastReal>(const ResponseRequest&);
template QuadDoubleReal inverseChebyshevAttenuation<QuadDoubleReal>(const ResponseRequest&);

} // namespace synthesis
