// The chain (ABCD) matrix of a ladder, arm by arm from the source end.
//
// Every immittance is kept as a ratio num/den (an impedance num/den, an
// admittance den/num), and the chain product as a matrix M with a common
// divisor k (the true matrix is M/k). An arm whose impedance is zero or
// infinite at some frequency (a resonator exactly at resonance, a part at
// 0 Hz) is then an ordinary finite ratio, and M and k are rescaled by
// powers of two as they grow, which changes no ratio and loses no digit.
// The group delay comes from derivatives with respect to w carried along
// every product (dual numbers), not from differences.
//
// The search probe takes each arm once as p w + q / w (or its reciprocal)
// and, for lossless parts, multiplies in real numbers; where that leaves a
// double's range (a resonance hit exactly, a part of value 0) it falls
// back to the ratio form for that frequency.
#include "analysis/response.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace analysis {

using namespace ladder;

namespace {

using Complex = std::complex<double>;

// A value and its derivative with respect to the angular frequency.
struct Dual {
    Complex v, d;
};

// The plain product: std::complex's also rescues infinities and NaNs
// (C Annex G) at a cost, and this engine never makes either.
Complex times(const Complex& a, const Complex& b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

Dual operator+(const Dual& a, const Dual& b) { return {a.v + b.v, a.d + b.d}; }
Dual operator*(const Dual& a, const Dual& b) { return {times(a.v, b.v), times(a.v, b.d) + times(a.d, b.v)}; }
Complex product(const Complex& a, const Complex& b) { return times(a, b); }
Dual product(const Dual& a, const Dual& b) { return a * b; }

double sizeOf(double a) { return std::fabs(a); }
void scale(double& a, int exponent) { a = std::ldexp(a, exponent); }
double sizeOf(const Complex& a) { return std::max(std::fabs(a.real()), std::fabs(a.imag())); }
double sizeOf(const Dual& a) { return std::max(sizeOf(a.v), sizeOf(a.d)); }
void scale(Complex& a, int exponent) { a = {std::ldexp(a.real(), exponent), std::ldexp(a.imag(), exponent)}; }
void scale(Dual& a, int exponent) {
    scale(a.v, exponent);
    scale(a.d, exponent);
}

template <typename T> T number(const Complex& value, const Complex& derivative);
template <> Complex number<Complex>(const Complex& value, const Complex&) { return value; }
template <> Dual number<Dual>(const Complex& value, const Complex& derivative) { return {value, derivative}; }

// Brings the largest of the values near 1 by a power of two, once they
// leave a wide band around it.
template <typename T, size_t Count> void rescale(T* (&values)[Count]) {
    double largest = 0;
    for (T* value : values) largest = std::max(largest, sizeOf(*value));
    if (largest == 0 || !std::isfinite(largest) || (largest < 0x1p100 && largest > 0x1p-100)) return;
    int exponent = 0;
    std::frexp(largest, &exponent);
    for (T* value : values) scale(*value, -exponent);
}

// An impedance num/den.
template <typename T> struct Ratio {
    T num, den;
};

template <typename T> Ratio<T> immittance(const Network& n, double omega, const PartLosses& losses) {
    const T one = number<T>(1, 0);
    if (n.isPart()) {
        // jwX (1 - j/Q) = wX (1/Q + j): the reactance and its loss together.
        if (n.kind == PartKind::Inductor) {
            const Complex z(losses.inductorQ > 0 ? 1 / losses.inductorQ : 0, 1);
            return {number<T>(omega * n.value * z, n.value * z), one};
        }
        const Complex y(losses.capacitorQ > 0 ? 1 / losses.capacitorQ : 0, 1);
        return {one, number<T>(omega * n.value * y, n.value * y)};
    }
    Ratio<T> total{};
    bool first = true;
    for (const Network& child : n.parts) {
        const Ratio<T> r = immittance<T>(child, omega, losses);
        if (first) {
            total = r;
            first = false;
        } else if (n.form == Network::Form::Series) { // impedances add
            total = {product(total.num, r.den) + product(r.num, total.den), product(total.den, r.den)};
        } else {                                      // admittances add
            total = {product(total.num, r.num), product(total.den, r.num) + product(r.den, total.num)};
        }
        T* values[] = {&total.num, &total.den};
        rescale(values);
    }
    return total;
}

Complex inverse(const Complex& a) {
    const double size = std::norm(a);
    return {a.real() / size, -a.imag() / size};
}
Dual inverse(const Dual& a) {
    const Complex v = inverse(a.v);
    return {v, -times(a.d, times(v, v))};
}

// The common arm, one part, as its impedance in series or its admittance
// across: a single value, without a common divisor, and half the products.
// Nothing for a part whose value is 0 or not a normal number, or whose
// immittance is beyond 2^100: the ratio form takes those.
template <typename T>
std::optional<T> plainArm(const Network& n, bool series, double omega, const PartLosses& losses) {
    if (!n.isPart() || !(n.value > 0) || !std::isfinite(n.value)) return std::nullopt;
    const bool inductor = n.kind == PartKind::Inductor;
    const double q = inductor ? losses.inductorQ : losses.capacitorQ;
    // jwX (1 - j/Q) = wX (1/Q + j): the reactance and its loss together.
    const Complex unit(q > 0 ? 1 / q : 0, 1);
    T x = number<T>(omega * n.value * unit, n.value * unit);
    if (inductor != series) x = inverse(x); // a series capacitor, a shunt inductor
    const double size = sizeOf(x);
    if (!(size < 0x1p100) || !std::isfinite(size)) return std::nullopt;
    return x;
}

// The chain matrix M/k of the arms.
template <typename T> struct Chain {
    T a, b, c, d, k;
};

template <typename T> Chain<T> chainOf(const Ladder& l, double omega, const PartLosses& losses) {
    const T one = number<T>(1, 0), zero = number<T>(0, 0);
    Chain<T> m{one, zero, zero, one, one};
    size_t arms = 0;
    for (const Arm& arm : l.arms) {
        const bool series = arm.placement == Placement::Series;
        if (std::optional<T> x = plainArm<T>(arm.network, series, omega, losses)) {
            if (series) { // times [[1, z], [0, 1]]
                m.b = product(m.a, *x) + m.b;
                m.d = product(m.c, *x) + m.d;
            } else {      // times [[1, 0], [y, 1]]
                m.a = m.a + product(m.b, *x);
                m.c = m.c + product(m.d, *x);
            }
            if (++arms % 4 == 0 || arms == l.arms.size()) {
                T* values[] = {&m.a, &m.b, &m.c, &m.d, &m.k};
                rescale(values);
            }
            continue;
        }
        Ratio<T> r = immittance<T>(arm.network, omega, losses);
        T* ratio[] = {&r.num, &r.den};
        rescale(ratio);
        if (series) {                             // times [[den, num], [0, den]] / den
            m = {product(m.a, r.den), product(m.a, r.num) + product(m.b, r.den), product(m.c, r.den),
                 product(m.c, r.num) + product(m.d, r.den), product(m.k, r.den)};
        } else {                                  // times [[num, 0], [den, num]] / num
            m = {product(m.a, r.num) + product(m.b, r.den), product(m.b, r.num), product(m.c, r.num) + product(m.d, r.den),
                 product(m.d, r.num), product(m.k, r.num)};
        }
        // Each arm's ratio is at most 2^100, so four arms take the product
        // from the 2^100 band to at most about 2^505: inside a double.
        if (++arms % 4 == 0 || arms == l.arms.size()) {
            T* values[] = {&m.a, &m.b, &m.c, &m.d, &m.k};
            rescale(values);
        }
    }
    return m;
}

// The reactance X = num/den of a lossless arm (its impedance is jX), as
// immittance keeps a ratio: real numbers only.
Ratio<double> reactance(const Network& n, double omega) {
    if (n.isPart()) {
        if (n.kind == PartKind::Inductor) return {omega * n.value, 1};
        return {-1, omega * n.value};
    }
    Ratio<double> total{};
    bool first = true;
    for (const Network& child : n.parts) {
        const Ratio<double> r = reactance(child, omega);
        if (first) {
            total = r;
            first = false;
        } else if (n.form == Network::Form::Series) { // reactances add
            total = {total.num * r.den + r.num * total.den, total.den * r.den};
        } else {                                      // jX1 jX2 / (jX1 + jX2) = j X1 X2 / (X1 + X2)
            total = {total.num * r.num, total.num * r.den + r.num * total.den};
        }
        double* values[] = {&total.num, &total.den};
        rescale(values);
    }
    return total;
}

// A general arm in the lossless product: times its reactance's ratio.
struct RealChain {
    double a, b, c, d, k; // B and C as their imaginary parts
};

RealChain timesGeneralArm(RealChain m, const Network& n, bool series, double omega) {
    Ratio<double> r = reactance(n, omega);
    double* ratio[] = {&r.num, &r.den};
    rescale(ratio);
    if (series) // times [[den, j num], [0, den]] / den
        return {m.a * r.den, m.a * r.num + m.b * r.den, m.c * r.den, m.d * r.den - m.c * r.num, m.k * r.den};
    // times [[num, 0], [-j den, num]] / num
    return {m.a * r.num + m.b * r.den, m.b * r.num, m.c * r.num - m.d * r.den, m.d * r.num, m.k * r.num};
}

// The chain product of a lossless ladder at jw, as chainOf<Complex> makes
// it, with the imaginary B and C kept as their imaginary parts.
Chain<Complex> losslessChainOf(const Ladder& l, double omega) {
    double a = 1, b = 0, c = 0, d = 1, k = 1;
    size_t arms = 0;
    for (const Arm& arm : l.arms) {
        const Network& n = arm.network;
        const bool series = arm.placement == Placement::Series;
        // A plain part: its reactance in series (wL, -1/wC) or its
        // susceptance across (wC, -1/wL); the ratio form takes what is not
        // a normal finite value below 2^100.
        double x = 0;
        bool plain = false;
        if (n.isPart() && n.value > 0 && std::isfinite(n.value)) {
            const double size = omega * n.value;
            x = (n.kind == PartKind::Inductor) == series ? size : -1 / size;
            plain = std::isfinite(size) && std::fabs(x) < 0x1p100;
        }
        if (plain) {
            if (series) { // times [[1, jX], [0, 1]]
                b += a * x;
                d -= c * x;
            } else {      // times [[1, 0], [jB, 1]]
                a -= b * x;
                c += d * x;
            }
        } else {
            const RealChain m = timesGeneralArm({a, b, c, d, k}, n, series, omega);
            a = m.a, b = m.b, c = m.c, d = m.d, k = m.k;
        }
        if (++arms % 4 == 0 || arms == l.arms.size()) {
            double* values[] = {&a, &b, &c, &d, &k};
            rescale(values);
        }
    }
    return {Complex(a, 0), Complex(0, b), Complex(0, c), Complex(d, 0), Complex(k, 0)};
}

bool atLoadLikeOpen(const End& e) { return e.kind == End::Kind::Open || e.kind == End::Kind::IdealCurrent; }
bool atSourceLikeCurrent(const End& e) { return e.kind == End::Kind::IdealCurrent || e.kind == End::Kind::Open; }

// The input port's voltage and current per unit of the output (V2 for an
// open load, I2 otherwise).
template <typename T> void inputPerOutput(const Chain<T>& m, const End& load, T& v1, T& i1) {
    if (load.isResistance()) {
        const T rl = number<T>(load.resistance, 0);
        v1 = product(m.a, rl) + m.b;
        i1 = product(m.c, rl) + m.d;
    } else if (atLoadLikeOpen(load)) {
        v1 = m.a;
        i1 = m.c;
    } else {
        v1 = m.b;
        i1 = m.d;
    }
}

// The source's EMF (or current) per unit of the output.
template <typename T> T drivePerOutput(const Chain<T>& m, const Ladder& l) {
    T v1{}, i1{};
    inputPerOutput(m, l.load, v1, i1);
    if (l.source.isResistance()) return v1 + product(number<T>(l.source.resistance, 0), i1);
    return atSourceLikeCurrent(l.source) ? i1 : v1;
}

// s21 = gain k / drive: transducer gain between two resistors, otherwise
// relative to the drive an ideal (identity) ladder needs.
double transferGain(const Ladder& l) {
    if (l.source.isResistance() && l.load.isResistance())
        return 2 * std::sqrt(l.source.resistance * l.load.resistance);
    const Chain<Complex> identity{1, 0, 0, 1, 1};
    const double drive = std::abs(drivePerOutput(identity, l));
    return drive > 0 && std::isfinite(drive) ? drive : 1;
}

// (num - r den) / (num + r den): a reflection against r, from an impedance num/den.
Complex reflection(const Complex& num, const Complex& den, double r) {
    const Complex top = num - r * den, bottom = num + r * den;
    if (bottom == Complex(0)) return 1;
    return top / bottom;
}

// At port 2 looking back with the source in place.
Complex portTwoReflection(const Chain<Complex>& m, const Ladder& l) {
    if (!l.load.isResistance()) return atLoadLikeOpen(l.load) ? -1 : 1;
    Complex num, den; // Zout = (d ZS + b) / (c ZS + a)
    if (l.source.isResistance()) {
        num = m.d * l.source.resistance + m.b;
        den = m.c * l.source.resistance + m.a;
    } else if (atSourceLikeCurrent(l.source)) {
        num = m.d;
        den = m.c;
    } else {
        num = m.b;
        den = m.a;
    }
    return reflection(num, den, l.load.resistance);
}

// |num - r den|^2 / |num + r den|^2, the power of reflection.
double reflectedPower(const Complex& num, const Complex& den, double r) {
    const double bottom = std::norm(num + r * den);
    if (bottom == 0) return 1;
    const double power = std::norm(num - r * den) / bottom;
    return std::isfinite(power) ? power : 1;
}

double cappedDb(double magnitude) {
    if (!(magnitude > 0) || !std::isfinite(magnitude)) return kMaxLossDb;
    return std::clamp(-20 * std::log10(magnitude), -kMaxLossDb, kMaxLossDb);
}

Complex finiteOr(const Complex& value, const Complex& fallback) {
    return std::isfinite(value.real()) && std::isfinite(value.imag()) ? value : fallback;
}

// Far below any real ladder's band and well inside a double's range.
double angularFrequency(double hz) {
    const double omega = 2 * std::numbers::pi * std::fabs(hz);
    return std::isfinite(omega) ? std::max(omega, 1e-9) : 1e300;
}

int rescaleExponent(double largest);

// The point from the chain product (with derivatives) at hz; the table's
// columns alone when columnsOnly, leaving out the S-parameters they do not need.
// constantK: k is real and its derivative 0 (a product of one-part arms
// alone), so k'/k is 0 and its division is left out.
ResponsePoint pointOf(const Chain<Dual>& m, const Ladder& l, double hz, double gain, bool columnsOnly,
                      bool constantK = false) {
    // drivePerOutput, keeping the port's voltage and current for s11
    // at port 1 (the products' values are those of the chain's values).
    Dual v1{}, i1{};
    inputPerOutput(m, l.load, v1, i1);
    const Dual drive = l.source.isResistance() ? v1 + product(number<Dual>(l.source.resistance, 0), i1)
                       : atSourceLikeCurrent(l.source) ? i1
                                                       : v1;

    ResponsePoint p;
    p.frequencyHz = hz;
    p.s21 = drive.v == Complex(0) ? Complex(0) : finiteOr(gain * m.k.v / drive.v, 0);
    p.s12 = p.s21;
    p.lossDb = cappedDb(std::abs(p.s21));
    const bool fromPortOne = l.source.isResistance() || !l.load.isResistance();
    if (!columnsOnly || fromPortOne) {
        const Complex s11 = !l.source.isResistance() ? Complex(atSourceLikeCurrent(l.source) ? -1 : 1)
                                                     : reflection(v1.v, i1.v, l.source.resistance);
        p.s11 = finiteOr(s11, 1);
    }
    if (!columnsOnly || !fromPortOne) p.s22 = finiteOr(portTwoReflection({m.a.v, m.b.v, m.c.v, m.d.v, m.k.v}, l), 1);
    p.returnLossDb = cappedDb(fromPortOne ? std::abs(p.s11) : std::abs(p.s22));
    if (p.s21 != Complex(0)) {
        p.phaseDeg = std::arg(p.s21) * (180 / std::numbers::pi);
        if (p.phaseDeg <= -180) p.phaseDeg += 360;
        // d ln s21 / dw = k'/k - drive'/drive; the delay is minus its imaginary part.
        const double delay =
            constantK ? -(0.0 - (drive.d / drive.v).imag()) : -(m.k.d / m.k.v - drive.d / drive.v).imag();
        p.groupDelayS = std::isfinite(delay) ? delay : 0;
    }
    return p;
}

ResponsePoint pointAt(const Ladder& l, double hz, const PartLosses& losses, double gain, bool columnsOnly = false) {
    return pointOf(chainOf<Dual>(l, angularFrequency(hz), losses), l, hz, gain, columnsOnly);
}

// An arm of one part, for the table's lossless product: its value, and
// whether it enters as a reciprocal (a series capacitor, a shunt inductor).
struct PlainPart {
    bool series, inverted;
    double value;
};

// The chain product with derivatives of a lossless ladder of one-part arms
// at lane frequencies side by side, in real numbers: chainOf<Dual> makes A
// and D (and their derivatives) real and B and C imaginary, and these are
// its operations on the parts that are not zero, in its order, so the
// values are its values. False where an arm leaves the plain form there
// (chainOf then takes the ratio form): that frequency takes chainOf.
template <size_t Lanes>
void plainChains(const std::vector<PlainPart>& parts, const double* omega, Chain<Dual>* out, bool* plain) {
    double a[Lanes], b[Lanes], c[Lanes], d[Lanes], k[Lanes], ad[Lanes], bd[Lanes], cd[Lanes], dd[Lanes], kd[Lanes];
    for (size_t j = 0; j < Lanes; ++j) {
        a[j] = 1, b[j] = 0, c[j] = 0, d[j] = 1, k[j] = 1;
        ad[j] = 0, bd[j] = 0, cd[j] = 0, dd[j] = 0, kd[j] = 0;
        plain[j] = true;
    }
    const size_t count = parts.size();
    for (size_t i = 0; i < count; ++i) {
        const PlainPart& part = parts[i];
        // The immittance jx and its derivative jx' (plainArm's value).
        double x[Lanes], xd[Lanes];
        for (size_t j = 0; j < Lanes; ++j) x[j] = omega[j] * part.value, xd[j] = part.value;
        if (part.inverted) {
            for (size_t j = 0; j < Lanes; ++j) {
                const double size = x[j] * x[j], v = -x[j] / size;
                xd[j] = xd[j] * (v * v);
                x[j] = v;
            }
        }
        for (size_t j = 0; j < Lanes; ++j) {
            // Below 2^100 also says finite (a NaN compares false).
            const double size = std::max(std::fabs(x[j]), std::fabs(xd[j]));
            plain[j] = plain[j] & (size < 0x1p100);
        }
        if (part.series) { // times [[1, jx], [0, 1]]
            for (size_t j = 0; j < Lanes; ++j) {
                bd[j] = (a[j] * xd[j] + ad[j] * x[j]) + bd[j];
                b[j] = a[j] * x[j] + b[j];
                dd[j] = (-(c[j] * xd[j]) + -(cd[j] * x[j])) + dd[j];
                d[j] = -(c[j] * x[j]) + d[j];
            }
        } else {           // times [[1, 0], [jx, 1]]
            for (size_t j = 0; j < Lanes; ++j) {
                ad[j] = ad[j] + (-(b[j] * xd[j]) + -(bd[j] * x[j]));
                a[j] = a[j] + -(b[j] * x[j]);
                cd[j] = cd[j] + (d[j] * xd[j] + dd[j] * x[j]);
                c[j] = c[j] + d[j] * x[j];
            }
        }
        if ((i + 1) % 4 == 0 || i + 1 == count) {
            for (size_t j = 0; j < Lanes; ++j) {
                const double largest = std::max(
                    std::max(std::max(std::max(std::fabs(a[j]), std::fabs(ad[j])), std::max(std::fabs(b[j]), std::fabs(bd[j]))),
                             std::max(std::max(std::fabs(c[j]), std::fabs(cd[j])), std::max(std::fabs(d[j]), std::fabs(dd[j])))),
                    std::max(std::fabs(k[j]), std::fabs(kd[j])));
                if (const int e = rescaleExponent(largest)) {
                    a[j] = std::ldexp(a[j], -e), b[j] = std::ldexp(b[j], -e), c[j] = std::ldexp(c[j], -e);
                    d[j] = std::ldexp(d[j], -e), k[j] = std::ldexp(k[j], -e);
                    ad[j] = std::ldexp(ad[j], -e), bd[j] = std::ldexp(bd[j], -e), cd[j] = std::ldexp(cd[j], -e);
                    dd[j] = std::ldexp(dd[j], -e), kd[j] = std::ldexp(kd[j], -e);
                }
            }
        }
    }
    for (size_t j = 0; j < Lanes; ++j) {
        out[j] = {{Complex(a[j], 0), Complex(ad[j], 0)},
                  {Complex(0, b[j]), Complex(0, bd[j])},
                  {Complex(0, c[j]), Complex(0, cd[j])},
                  {Complex(d[j], 0), Complex(dd[j], 0)},
                  {Complex(k[j], 0), Complex(kd[j], 0)}};
    }
}

} // namespace

void responseColumns(const Ladder& l, const double* frequenciesHz, size_t count, const PartLosses& losses,
                     ResponseColumns* out) {
    const double gain = transferGain(l);
    const auto put = [&](size_t i, const ResponsePoint& p) {
        out[i] = {p.lossDb, p.returnLossDb, p.phaseDeg, p.groupDelayS};
    };
    std::vector<PlainPart> parts;
    bool plain = losses.inductorQ == 0 && losses.capacitorQ == 0;
    for (const Arm& arm : l.arms) {
        const Network& n = arm.network;
        if (!plain || !n.isPart() || !(n.value > 0) || !std::isfinite(n.value)) {
            plain = false;
            break;
        }
        const bool series = arm.placement == Placement::Series;
        parts.push_back({series, (n.kind == PartKind::Inductor) != series, n.value});
    }
    size_t i = 0;
    if (plain) {
        constexpr size_t kLanes = 4;
        for (; i + kLanes <= count; i += kLanes) {
            double omega[kLanes];
            for (size_t j = 0; j < kLanes; ++j) omega[j] = angularFrequency(frequenciesHz[i + j]);
            Chain<Dual> m[kLanes];
            bool fine[kLanes];
            plainChains<kLanes>(parts, omega, m, fine);
            for (size_t j = 0; j < kLanes; ++j) {
                const double hz = frequenciesHz[i + j];
                put(i + j, fine[j] ? pointOf(m[j], l, hz, gain, true, true) : pointAt(l, hz, losses, gain, true));
            }
        }
    }
    for (; i < count; ++i) put(i, pointAt(l, frequenciesHz[i], losses, gain, true));
}

std::vector<ResponsePoint> ladderResponse(const Ladder& l, const std::vector<double>& frequenciesHz,
                                          const PartLosses& losses) {
    const double gain = transferGain(l);
    std::vector<ResponsePoint> points;
    points.reserve(frequenciesHz.size());
    for (double hz : frequenciesHz) points.push_back(pointAt(l, hz, losses, gain));
    return points;
}

double ladderLossDb(const Ladder& l, double frequencyHz, const PartLosses& losses) {
    const Chain<Complex> m = chainOf<Complex>(l, angularFrequency(frequencyHz), losses);
    const Complex drive = drivePerOutput(m, l);
    if (drive == Complex(0)) return kMaxLossDb;
    return cappedDb(std::abs(transferGain(l) * m.k / drive));
}

namespace {

// A plain part's immittance in the form p w + q / w: an impedance (for a
// series arm or a series combination) or an admittance.
bool addPart(const Network& n, bool impedance, const PartLosses& losses, Complex& p, Complex& q) {
    if (!n.isPart() || !(n.value > 0) || !std::isfinite(n.value)) return false;
    const bool inductor = n.kind == PartKind::Inductor;
    const double loss = inductor ? losses.inductorQ : losses.capacitorQ;
    // jwX (1 - j/Q) = wX (1/Q + j): the reactance and its loss together.
    const Complex unit(loss > 0 ? 1 / loss : 0, 1), x = n.value * unit;
    if (inductor == impedance) {
        p += x;
    } else {
        q += inverse(x);
    }
    return std::isfinite(q.real()) && std::isfinite(q.imag());
}

// Every value a finite number.
bool finite(const Chain<Complex>& m) {
    // Any infinity or NaN makes the sum one (the values are rescaled far
    // below an overflow).
    const double sum = m.a.real() + m.a.imag() + m.b.real() + m.b.imag() + m.c.real() + m.c.imag() + m.d.real() +
                       m.d.imag() + m.k.real() + m.k.imag();
    return std::isfinite(sum);
}

// The power of two that brings the largest of some values near 1, once
// they leave a wide band around it; 0 when they need none.
int rescaleExponent(double largest) {
    if (largest == 0 || !std::isfinite(largest) || (largest < 0x1p100 && largest > 0x1p-100)) return 0;
    int exponent = 0;
    std::frexp(largest, &exponent);
    return exponent;
}

// |S21|^2 and the resistive end's |S11|^2 from the chain product.
PowerRatios powersOf(const Chain<Complex>& m, const Ladder& l, double gain) {
    PowerRatios p;
    Complex v1, i1;
    inputPerOutput(m, l.load, v1, i1);
    const Complex drive = l.source.isResistance() ? v1 + l.source.resistance * i1
                          : atSourceLikeCurrent(l.source) ? i1
                                                          : v1;
    const double drivePower = std::norm(drive);
    if (drivePower > 0) {
        const double transmitted = gain * gain * std::norm(m.k) / drivePower;
        p.transmitted = std::isfinite(transmitted) ? transmitted : 0;
    }
    // The resistive end's reflection; an ideal pair of ends reflects wholly.
    if (l.source.isResistance()) {
        p.reflected = reflectedPower(v1, i1, l.source.resistance);
    } else if (l.load.isResistance()) {
        // Zout = (d ZS + b) / (c ZS + a) with an ideal source.
        const bool current = atSourceLikeCurrent(l.source);
        p.reflected = reflectedPower(current ? m.d : m.b, current ? m.c : m.a, l.load.resistance);
    }
    return p;
}

// |S21|^2 and the resistive end's |S11|^2 of a lossless chain product at
// jw: A, D real, B and C imaginary (b and c their imaginary parts), all in
// real arithmetic. The ports' voltages and currents are (real, imaginary).
PowerRatios losslessPowers(double a, double b, double c, double d, double k, const Ladder& l, double gain,
                           bool reflection = true) {
    double vr = 0, vi = 0, ir = 0, ii = 0; // per unit of the output quantity
    if (l.load.isResistance()) {
        const double rl = l.load.resistance;
        vr = a * rl, vi = b, ir = d, ii = c * rl;
    } else if (atLoadLikeOpen(l.load)) {
        vr = a, ii = c;
    } else {
        vi = b, ir = d;
    }
    PowerRatios p;
    double driveR = vr, driveI = vi;
    if (l.source.isResistance()) {
        const double rs = l.source.resistance;
        driveR = vr + rs * ir, driveI = vi + rs * ii;
    } else if (atSourceLikeCurrent(l.source)) {
        driveR = ir, driveI = ii;
    }
    const double drivePower = driveR * driveR + driveI * driveI;
    if (drivePower > 0) {
        const double transmitted = gain * gain * (k * k) / drivePower;
        p.transmitted = std::isfinite(transmitted) ? transmitted : 0;
    }
    if (!reflection) return p;
    // The resistive end's reflection; an ideal pair of ends reflects wholly.
    double num = 0, den = 0;
    if (l.source.isResistance()) {
        const double rs = l.source.resistance, topR = vr - rs * ir, topI = vi - rs * ii;
        num = topR * topR + topI * topI, den = drivePower;
    } else if (l.load.isResistance()) {
        // Zout = (d ZS + b) / (c ZS + a) with an ideal source: d / c or b / a.
        const double rl = l.load.resistance;
        const bool current = atSourceLikeCurrent(l.source);
        const double zr = current ? d : 0, zi = current ? 0 : b, wr = current ? 0 : a, wi = current ? c : 0;
        const double topR = zr - rl * wr, topI = zi - rl * wi, bottomR = zr + rl * wr, bottomI = zi + rl * wi;
        num = topR * topR + topI * topI, den = bottomR * bottomR + bottomI * bottomI;
    } else {
        return p;
    }
    if (den != 0) {
        const double reflected = num / den;
        p.reflected = std::isfinite(reflected) ? reflected : 1;
    }
    return p;
}

// The chain products of a probe's steps at Lanes frequencies side by
// side (independent products keep the processor's pipelines full); where
// a value leaves the range of a double, the general path's, which
// rescales as it goes.
template <size_t Lanes, typename Steps>
void powersOfSteps(const Steps& steps, const Ladder& l, const PartLosses& losses, bool lossless, double gain,
                   const double* omega, const double* inverseOmega, PowerRatios* out, bool reflection = true) {
    const size_t count = steps.size();
    if (lossless) {
        double a[Lanes], b[Lanes], c[Lanes], d[Lanes], k[Lanes]; // B and C as their imaginary parts
        for (size_t j = 0; j < Lanes; ++j) a[j] = 1, b[j] = 0, c[j] = 0, d[j] = 1, k[j] = 1;
        for (size_t i = 0; i < count; ++i) {
            const auto& s = steps[i];
            if (s.general) {
                for (size_t j = 0; j < Lanes; ++j) {
                    const RealChain m = timesGeneralArm({a[j], b[j], c[j], d[j], k[j]}, *s.network, s.series, omega[j]);
                    a[j] = m.a, b[j] = m.b, c[j] = m.c, d[j] = m.d, k[j] = m.k;
                }
            } else {
                // The immittance is jx; its reciprocal -j/x.
                double x[Lanes];
                for (size_t j = 0; j < Lanes; ++j) x[j] = s.p.imag() * omega[j] + s.q.imag() * inverseOmega[j];
                if (s.inverted)
                    for (size_t j = 0; j < Lanes; ++j) x[j] = -1 / x[j];
                if (s.series) { // times [[1, jx], [0, 1]]
                    for (size_t j = 0; j < Lanes; ++j) b[j] += a[j] * x[j], d[j] -= c[j] * x[j];
                } else {        // times [[1, 0], [jx, 1]]
                    for (size_t j = 0; j < Lanes; ++j) a[j] -= b[j] * x[j], c[j] += d[j] * x[j];
                }
            }
            if ((i + 1) % 4 == 0 || i + 1 == count) {
                for (size_t j = 0; j < Lanes; ++j) {
                    const double largest = std::max(std::max(std::fabs(a[j]), std::fabs(b[j])),
                                                    std::max(std::max(std::fabs(c[j]), std::fabs(d[j])), std::fabs(k[j])));
                    if (const int e = rescaleExponent(largest)) {
                        a[j] = std::ldexp(a[j], -e), b[j] = std::ldexp(b[j], -e), c[j] = std::ldexp(c[j], -e);
                        d[j] = std::ldexp(d[j], -e), k[j] = std::ldexp(k[j], -e);
                    }
                }
            }
        }
        for (size_t j = 0; j < Lanes; ++j) {
            if (std::isfinite(a[j] + b[j] + c[j] + d[j] + k[j])) {
                out[j] = losslessPowers(a[j], b[j], c[j], d[j], k[j], l, gain, reflection);
            } else {
                const Chain<Complex> m = losslessChainOf(l, omega[j]);
                out[j] = losslessPowers(m.a.real(), m.b.imag(), m.c.imag(), m.d.real(), m.k.real(), l, gain, reflection);
            }
        }
        return;
    }
    Chain<Complex> m[Lanes];
    for (size_t j = 0; j < Lanes; ++j) m[j] = {1, 0, 0, 1, 1};
    for (size_t i = 0; i < count; ++i) {
        const auto& s = steps[i];
        if (s.general) {
            for (size_t j = 0; j < Lanes; ++j) {
                Ratio<Complex> r = immittance<Complex>(*s.network, omega[j], losses);
                Complex* ratio[] = {&r.num, &r.den};
                rescale(ratio);
                const Chain<Complex>& n = m[j];
                if (s.series) {
                    m[j] = {times(n.a, r.den), times(n.a, r.num) + times(n.b, r.den), times(n.c, r.den),
                            times(n.c, r.num) + times(n.d, r.den), times(n.k, r.den)};
                } else {
                    m[j] = {times(n.a, r.num) + times(n.b, r.den), times(n.b, r.num),
                            times(n.c, r.num) + times(n.d, r.den), times(n.d, r.num), times(n.k, r.num)};
                }
            }
        } else {
            Complex x[Lanes];
            for (size_t j = 0; j < Lanes; ++j) x[j] = s.p * omega[j] + s.q * inverseOmega[j];
            if (s.inverted)
                for (size_t j = 0; j < Lanes; ++j) x[j] = inverse(x[j]);
            if (s.series) {
                for (size_t j = 0; j < Lanes; ++j) m[j].b = times(m[j].a, x[j]) + m[j].b, m[j].d = times(m[j].c, x[j]) + m[j].d;
            } else {
                for (size_t j = 0; j < Lanes; ++j) m[j].a = m[j].a + times(m[j].b, x[j]), m[j].c = m[j].c + times(m[j].d, x[j]);
            }
        }
        if ((i + 1) % 4 == 0 || i + 1 == count) {
            for (size_t j = 0; j < Lanes; ++j) {
                Chain<Complex>& n = m[j];
                const double largest = std::max(std::max(sizeOf(n.a), sizeOf(n.b)),
                                                std::max(std::max(sizeOf(n.c), sizeOf(n.d)), sizeOf(n.k)));
                if (const int e = rescaleExponent(largest)) {
                    scale(n.a, -e), scale(n.b, -e), scale(n.c, -e), scale(n.d, -e), scale(n.k, -e);
                }
            }
        }
    }
    for (size_t j = 0; j < Lanes; ++j)
        out[j] = powersOf(finite(m[j]) ? m[j] : chainOf<Complex>(l, omega[j], losses), l, gain);
}

// One lossless product, its values kept in registers.
template <typename Steps>
PowerRatios losslessPowersAt(const Steps& steps, const Ladder& l, double gain, double omega, bool reflection = true) {
    const double inverseOmega = 1 / omega;
    double a = 1, b = 0, c = 0, d = 1, k = 1;
    const size_t count = steps.size();
    for (size_t i = 0; i < count; ++i) {
        const auto& s = steps[i];
        if (s.general) {
            const RealChain m = timesGeneralArm({a, b, c, d, k}, *s.network, s.series, omega);
            a = m.a, b = m.b, c = m.c, d = m.d, k = m.k;
        } else {
            double x = s.p.imag() * omega + s.q.imag() * inverseOmega;
            if (s.inverted) x = -1 / x;
            if (s.series) {
                b += a * x;
                d -= c * x;
            } else {
                a -= b * x;
                c += d * x;
            }
        }
        if ((i + 1) % 4 == 0 || i + 1 == count) {
            const double largest =
                std::max(std::max(std::fabs(a), std::fabs(b)), std::max(std::max(std::fabs(c), std::fabs(d)), std::fabs(k)));
            if (const int e = rescaleExponent(largest)) {
                a = std::ldexp(a, -e), b = std::ldexp(b, -e), c = std::ldexp(c, -e), d = std::ldexp(d, -e);
                k = std::ldexp(k, -e);
            }
        }
    }
    if (std::isfinite(a + b + c + d + k)) return losslessPowers(a, b, c, d, k, l, gain, reflection);
    const Chain<Complex> m = losslessChainOf(l, omega);
    return losslessPowers(m.a.real(), m.b.imag(), m.c.imag(), m.d.real(), m.k.real(), l, gain, reflection);
}

// One product with constant-Q parts, its values kept in registers.
template <typename Steps>
PowerRatios lossyPowersAt(const Steps& steps, const Ladder& l, const PartLosses& losses, double gain, double omega) {
    const double inverseOmega = 1 / omega;
    Complex a = 1, b = 0, c = 0, d = 1, k = 1;
    const size_t count = steps.size();
    for (size_t i = 0; i < count; ++i) {
        const auto& s = steps[i];
        if (s.general) {
            Ratio<Complex> r = immittance<Complex>(*s.network, omega, losses);
            Complex* ratio[] = {&r.num, &r.den};
            rescale(ratio);
            if (s.series) {
                const Complex a1 = times(a, r.den), b1 = times(a, r.num) + times(b, r.den), c1 = times(c, r.den),
                              d1 = times(c, r.num) + times(d, r.den);
                a = a1, b = b1, c = c1, d = d1, k = times(k, r.den);
            } else {
                const Complex a1 = times(a, r.num) + times(b, r.den), b1 = times(b, r.num),
                              c1 = times(c, r.num) + times(d, r.den), d1 = times(d, r.num);
                a = a1, b = b1, c = c1, d = d1, k = times(k, r.num);
            }
        } else {
            Complex x = s.p * omega + s.q * inverseOmega;
            if (s.inverted) x = inverse(x);
            if (s.series) {
                b = times(a, x) + b;
                d = times(c, x) + d;
            } else {
                a = a + times(b, x);
                c = c + times(d, x);
            }
        }
        if ((i + 1) % 4 == 0 || i + 1 == count) {
            const double largest =
                std::max(std::max(sizeOf(a), sizeOf(b)), std::max(std::max(sizeOf(c), sizeOf(d)), sizeOf(k)));
            if (const int e = rescaleExponent(largest)) scale(a, -e), scale(b, -e), scale(c, -e), scale(d, -e), scale(k, -e);
        }
    }
    const Chain<Complex> m{a, b, c, d, k};
    return powersOf(finite(m) ? m : chainOf<Complex>(l, omega, losses), l, gain);
}

} // namespace

ResponseProbe::ResponseProbe(const Ladder& l, const PartLosses& losses)
    : ladder_(l), losses_(losses), lossless_(losses.inductorQ == 0 && losses.capacitorQ == 0), gain_(0) {
    steps_.reserve(l.arms.size());
    refresh();
}

void ResponseProbe::refresh() {
    const Ladder& l = ladder_;
    gain_ = transferGain(l);
    steps_.clear();
    for (const Arm& arm : l.arms) {
        Step step;
        step.series = arm.placement == Placement::Series;
        step.network = &arm.network;
        const Network& n = arm.network;
        // The parts add as impedances in a series combination (or a lone
        // part in series), as admittances in a parallel one; the arm takes
        // the reciprocal where the two differ.
        const bool impedance = n.isPart() ? step.series : n.form == Network::Form::Series;
        step.inverted = impedance != step.series;
        bool plain = true;
        if (n.isPart()) {
            plain = addPart(n, impedance, losses_, step.p, step.q);
        } else {
            for (const Network& part : n.parts) plain = plain && addPart(part, impedance, losses_, step.p, step.q);
        }
        step.general = !plain;
        steps_.push_back(step);
    }
}

PowerRatios ResponseProbe::at(double frequencyHz) const {
    const double omega = angularFrequency(frequencyHz);
    return lossless_ ? losslessPowersAt(steps_, ladder_, gain_, omega)
                     : lossyPowersAt(steps_, ladder_, losses_, gain_, omega);
}

void ResponseProbe::at(const double* frequenciesHz, PowerRatios* out, size_t count) const {
    size_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        double omega[kLanes], inverseOmega[kLanes];
        for (size_t j = 0; j < kLanes; ++j) omega[j] = angularFrequency(frequenciesHz[i + j]);
        for (size_t j = 0; j < kLanes; ++j) inverseOmega[j] = 1 / omega[j];
        powersOfSteps<kLanes>(steps_, ladder_, losses_, lossless_, gain_, omega, inverseOmega, out + i);
    }
    for (; i < count; ++i) out[i] = at(frequenciesHz[i]);
}

void ResponseProbe::at(const FrequencyTerms& terms, PowerRatios* out, bool reflection) const {
    // A lane's product is the one the single path makes: the same
    // operations in the same order, so padding changes no value.
    PowerRatios group[kLanes];
    for (size_t i = 0; i < terms.count_; i += kLanes) {
        PowerRatios* target = i + kLanes <= terms.count_ ? out + i : group;
        powersOfSteps<kLanes>(steps_, ladder_, losses_, lossless_, gain_, terms.omega_.data() + i,
                              terms.inverseOmega_.data() + i, target, reflection);
        if (target == group)
            for (size_t j = 0; i + j < terms.count_; ++j) out[i + j] = group[j];
    }
}

FrequencyTerms::FrequencyTerms(const std::vector<double>& frequenciesHz) : count_(frequenciesHz.size()) {
    const size_t lanes = ResponseProbe::kLanes, padded = (count_ + lanes - 1) / lanes * lanes;
    omega_.reserve(padded);
    for (double hz : frequenciesHz) omega_.push_back(angularFrequency(hz));
    while (omega_.size() < padded) omega_.push_back(omega_.back());
    for (double w : omega_) inverseOmega_.push_back(1 / w);
}

double ResponseProbe::lossDb(double frequencyHz) const {
    if (!lossless_) return powerRatioDb(at(frequencyHz).transmitted);
    // The transmission alone: the reflection's products and division left out.
    return powerRatioDb(losslessPowersAt(steps_, ladder_, gain_, angularFrequency(frequencyHz), false).transmitted);
}

double powerRatioDb(double ratio) {
    if (!(ratio > 0) || !std::isfinite(ratio)) return kMaxLossDb;
    return std::clamp(-10 * std::log10(ratio), -kMaxLossDb, kMaxLossDb);
}

} // namespace analysis
