// The ladder synthesis engine. With H = F/E the normalised response (peak
// 1) and the load ratio r = RL/RS, the lossless ladder has |S21|^2 =
// K |H|^2, where K = (4r / (1 + r)^2) / |H(0)|^2 puts the DC transmission
// at the resistive mismatch (at DC every ladder here is a plain wire).
// Feldtkeller: h(s) h(-s) = E(s) E(-s) - K F(s) F(-s), S11 = h/E.
//
// The reflection zeros are all taken in the closed left half plane
// (minimum phase); zeros on the axis come in conjugate pairs. Then h(0)
// and the leading coefficient have the same sign, the sign of r - 1: the
// ladder from the source starts with a series arm for r >= 1 and a shunt
// arm for r < 1, and Z = (E + h)/(E - h) or Y = (E - h)/(E + h) has a pole
// at infinity. A singly terminated ladder into an open end has Z = m/n,
// the even and odd parts of E.
//
// The extraction removes, for each finite transmission zero jw in turn, a
// part of the pole at infinity that leaves W(jw) = 0 (zero shifting), then
// the whole pole pair at +-jw of 1/W as a resonator; each zero at infinity
// is a whole pole at infinity. The steps are tried in a fixed list of
// orders (StepOrders) and the first that gives only positive finite
// elements is kept.
#include "synthesis/ladder_synthesis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "ladder/frequency_transform.h"
#include "synthesis/characteristic.h"
#include "synthesis/polynomial_roots.h"

namespace synthesis {

namespace {

using ladder::Arm;
using ladder::End;
using ladder::Network;
using ladder::PartKind;
using ladder::Placement;

// One order of the zeros did not give a ladder of positive finite elements.
// Marginal: by a value within the rounding of the arithmetic, which a wider
// one may decide the other way.
struct NotRealisable {
    bool marginal = false;
};

// A fast arithmetic met a marginal failure: the next order it would try
// may give another ladder than the reference's, so the wider one decides.
class DigitsLost : public std::runtime_error {
public:
    DigitsLost() : std::runtime_error("digits lost") {}
};

// A load ratio beyond what the response reaches: |H(0)|^2, which this
// depends on, holds its digits in either arithmetic.
class MismatchRefused : public SynthesisError {
public:
    using SynthesisError::SynthesisError;
};

template <class Real>
double elementValue(const Real& value) {
    const double v = Arithmetic<Real>::toDouble(value);
    if (!(v > 0) || !std::isfinite(v)) throw NotRealisable{std::isfinite(v) && std::fabs(v) < 1e-9};
    return v;
}

// A driving-point impedance (or admittance) num/den with a pole at infinity.
template <class Real>
struct Immittance {
    Polynomial<Real> num;
    Polynomial<Real> den;
    bool impedance = true;
};

template <class Real>
Arm partArm(bool impedance, const Real& value) {
    if (impedance) return Arm{"", Placement::Series, Network::part(PartKind::Inductor, elementValue(value))};
    return Arm{"", Placement::Shunt, Network::part(PartKind::Capacitor, elementValue(value))};
}

// The resonator a s / (s^2 + w2) of an immittance: a parallel L-C in a
// series arm (an impedance), a series L-C in a shunt arm (an admittance).
template <class Real>
Arm resonatorArm(bool impedance, const Real& a, const Real& w2) {
    if (impedance) {
        return Arm{"", Placement::Series,
                   Network::combination(Network::Form::Parallel,
                                        {Network::part(PartKind::Inductor, elementValue(Real(a / w2))),
                                         Network::part(PartKind::Capacitor, elementValue(Real(1 / a)))})};
    }
    return Arm{"", Placement::Shunt,
               Network::combination(Network::Form::Series, {Network::part(PartKind::Inductor, elementValue(Real(1 / a))),
                                                            Network::part(PartKind::Capacitor, elementValue(Real(a / w2)))})};
}

// The quotient by s^2 + w2 of a polynomial that must vanish at +-jw.
template <class Real>
Polynomial<Real> divideExactly(const Polynomial<Real>& p, const Real& w2, double& residue) {
    Polynomial<Real> remainder;
    Polynomial<Real> q = divideByQuadratic(p, w2, remainder);
    if (remainder.size() > p.size() * Real(1e-15)) throw NotRealisable{remainder.size() < p.size() * Real(1e-6)};
    if (!remainder.c.empty()) residue = std::max(residue, Arithmetic<Real>::toDouble(remainder.size() / p.size()));
    return q;
}

template <class Real>
struct Extraction {
    std::vector<Arm> arms;
    Immittance<Real> rest; // what is left at the load end
    bool restIsZero = false;
    // The largest of what the rounding left where the algebra has zeros,
    // relative to its scale: the digits the chain has lost.
    double residue = 0;
};

// One step of the extraction: a finite transmission zero w > 0, or (w = 0)
// a whole pole at infinity.
template <class Real>
using Steps = std::vector<Real>;

// The value of the next arm's part: the whole pole at infinity (omega =
// 0), or the part of it that leaves W(j omega) = 0.
template <class Real>
Real nextPart(const Immittance<Real>& w, const Real& omega) {
    if (omega == 0) return w.num.lead() / w.den.lead();
    const ComplexOf<Real> jw(Real(0), omega);
    return imag(w.num.at(jw) / w.den.at(jw)) / omega;
}

// The first `count` steps (all of them by default); `rest` is what they leave.
template <class Real>
Extraction<Real> extract(Immittance<Real> w, const Steps<Real>& steps, size_t count = ~size_t(0)) {
    using Complex = ComplexOf<Real>;
    Extraction<Real> out;
    count = std::min(count, steps.size());
    for (size_t step = 0; step < count; ++step) {
        if (w.num.degree() != w.den.degree() + 1) throw NotRealisable{true};
        const Real& omega = steps[step];
        if (omega == 0) {
            const Real value = nextPart(w, omega);
            out.arms.push_back(partArm(w.impedance, value));
            const Polynomial<Real> removed = value * timesS(w.den);
            // The top term cancels, and so does the next unless the load
            // follows: the rest has a zero at infinity.
            std::vector<Real> rest = (w.num - removed).c;
            rest.resize(std::min(rest.size(), static_cast<size_t>(w.num.degree())));
            while (!rest.empty() && abs(rest.back()) <= removed.size() * Arithmetic<Real>::cancelled()) {
                if (removed.size() > 0)
                    out.residue = std::max(out.residue, Arithmetic<Real>::toDouble(abs(rest.back()) / removed.size()));
                rest.pop_back();
            }
            const Polynomial<Real> remainder(std::move(rest));
            if (remainder.c.empty()) {
                if (step + 1 != steps.size()) throw NotRealisable{};
                out.restIsZero = true;
                out.rest = Immittance<Real>{remainder, w.den, w.impedance};
                return out;
            }
            w = Immittance<Real>{w.den, remainder, !w.impedance};
            continue;
        }
        const Real w2 = omega * omega;
        const Complex jw(Real(0), omega);
        const Real part = nextPart(w, omega);
        out.arms.push_back(partArm(w.impedance, part));
        const Polynomial<Real> shifted = w.num - part * timesS(w.den);
        const Polynomial<Real> q = divideExactly(shifted, w2, out.residue);
        // 1/W now has poles at +-jw: remove them whole.
        const Real a = real(w.den.at(jw) / (jw * q.at(jw)));
        out.arms.push_back(resonatorArm(!w.impedance, a, w2));
        const Polynomial<Real> rest = divideExactly(w.den - a * timesS(q), w2, out.residue);
        w = Immittance<Real>{q, rest, w.impedance};
    }
    out.rest = w;
    return out;
}

// The orders to try, at most kMaxOrders of them. The finite zeros: the
// highest at the source end, the next at the load end, and so on inwards,
// the lowest in the middle; then every other order. For each, the poles at
// infinity: the last step is always one (nothing else ends in the load),
// the others go last too, or one of them before the first finite zero, the
// second, and so on.
constexpr size_t kMaxOrders = 64;

// Made one at a time: the first order nearly always stands, and the
// permutations of many zeros are many.
template <class Real>
class StepOrders {
public:
    StepOrders(std::vector<Real> zeros, int atInfinity) : atInfinity_(atInfinity) {
        std::sort(zeros.begin(), zeros.end(), std::greater<>());
        outsideIn_.resize(zeros.size());
        size_t front = 0, back = zeros.size();
        for (size_t i = 0; i < zeros.size(); ++i) outsideIn_[i % 2 ? --back : front++] = zeros[i];
        std::sort(zeros.begin(), zeros.end());
        sorted_ = std::move(zeros);
        order_ = outsideIn_;
    }
    // The next order to try into `steps`; false when none is left.
    bool next(Steps<Real>& steps) {
        if (made_ == kMaxOrders) return false;
        // Within a zero order: the poles at infinity all last (at = -1),
        // then one of them before each finite zero in turn.
        const long variants = atInfinity_ < 2 ? 0 : static_cast<long>(order_.size());
        if (at_ >= variants) {
            if (!nextZeroOrder()) return false;
            at_ = -1;
        }
        steps = order_;
        if (at_ < 0) {
            steps.insert(steps.end(), atInfinity_, Real(0));
        } else {
            steps.insert(steps.begin() + at_, Real(0));
            steps.insert(steps.end(), atInfinity_ - 1, Real(0));
        }
        ++at_;
        ++made_;
        return true;
    }

private:
    bool nextZeroOrder() {
        // The outside-in order first, then every permutation but that one.
        do {
            if (!firstPermutation_ && !std::next_permutation(sorted_.begin(), sorted_.end())) return false;
            firstPermutation_ = false;
        } while (sorted_ == outsideIn_);
        order_ = sorted_;
        return true;
    }

    int atInfinity_;
    std::vector<Real> outsideIn_, sorted_, order_;
    bool firstPermutation_ = true;
    long at_ = -1;
    size_t made_ = 0;
};

template <class Real>
Steps<Real> firstStepOrder(const std::vector<Real>& zeros, int atInfinity) {
    Steps<Real> steps;
    StepOrders<Real>(zeros, atInfinity).next(steps);
    return steps;
}

template <class Real>
Extraction<Real> extractInSomeOrder(const Immittance<Real>& w, const std::vector<Real>& zeros, int atInfinity,
                              bool expectRestZero) {
    StepOrders<Real> orders(zeros, atInfinity);
    for (Steps<Real> steps; orders.next(steps);) {
        try {
            Extraction<Real> e = extract(w, steps);
            if (e.restIsZero != expectRestZero) {
                if constexpr (!std::is_same_v<Real, WideReal>) throw DigitsLost();
                continue;
            }
            return e;
        } catch (const NotRealisable& failure) {
            if constexpr (!std::is_same_v<Real, WideReal>)
                if (failure.marginal) throw DigitsLost();
        }
    }
    throw SynthesisError("the ladder cannot be realised: some element would be negative or infinite");
}

// The extraction from both ends. Each removal amplifies the error of what
// it starts from, so the error grows along the chain (by some 15 digits over
// a Bessel ladder of order 12); taken in part from the source and the rest
// from the load, each part loses a fraction of that. The arm where the halves meet
// is computed by both, an independent check of the digits they kept.
//
// Seen from the load, an arm is the partial removal for the zero whose
// resonator follows it, and a whole removal otherwise; a step list from the
// source gives its arms (a finite zero: its partial removal and its
// resonator; a zero at infinity: one arm), and so the steps from the load.
// The two values of the meeting arm agree to this, relative, or the
// arithmetic hands the design on (the bound of the removals' residues).
constexpr double kHeldMeeting = 1e-17;

void unscaleNetwork(Network& n, int m);

template <class Real>
struct Meeting {
    size_t sourceSteps = 0; // steps taken from the source; the next step's first arm is the meeting arm
    Steps<Real> loadSteps;    // the steps from the load up to the meeting arm
    Real sourceOmega = 0;     // the meeting arm's step seen from the source
    Real loadOmega = 0;       // and from the load
};

template <class Real>
std::optional<Meeting<Real>> meetingOf(const Steps<Real>& steps) {
    // The arms from the source: the zero of a resonator, or -1 for a removal
    // (partial or whole).
    std::vector<Real> arms;
    std::vector<size_t> firstArm; // of each step
    for (const Real& omega : steps) {
        firstArm.push_back(arms.size());
        arms.push_back(Real(-1));
        if (omega != 0) arms.push_back(omega);
    }
    if (arms.size() < 4) return std::nullopt;
    Meeting<Real> m;
    // The meeting arm at the start of the step nearest 0.3 of the chain
    // from the source: the minimum-phase end loses digits faster (over
    // Bessel and elliptic ladders of order 9 to 20 the halves then agree
    // best).
    while (m.sourceSteps + 1 < steps.size() && 10 * (2 * firstArm[m.sourceSteps + 1] + 1) <= 6 * arms.size())
        ++m.sourceSteps;
    if (m.sourceSteps == 0) return std::nullopt;
    const size_t meet = firstArm[m.sourceSteps];
    m.sourceOmega = steps[m.sourceSteps];
    m.loadOmega = arms[meet - 1] > 0 ? arms[meet - 1] : Real(0);
    std::vector<Real> fromLoad(arms.rbegin(), arms.rend() - static_cast<long>(meet) - 1);
    for (size_t i = 0; i < fromLoad.size();) {
        if (fromLoad[i] > 0) return std::nullopt; // a resonator without its removal
        if (i + 1 < fromLoad.size() && fromLoad[i + 1] > 0) {
            m.loadSteps.push_back(fromLoad[i + 1]);
            i += 2;
        } else {
            m.loadSteps.push_back(Real(0));
            ++i;
        }
    }
    return m;
}

// The ladder of each order in turn, from both ends (`fromLoad` is the
// immittance at the load end).
// Where the halves do not meet in the digits the residues ask for, the
// wider arithmetic decides.
template <class Real>
Extraction<Real> extractFromBothEnds(const Immittance<Real>& fromSource,
                                                    const Immittance<Real>& fromLoad, const std::vector<Real>& zeros,
                                                    int atInfinity, int balance) {
    StepOrders<Real> orders(zeros, atInfinity);
    for (Steps<Real> steps; orders.next(steps);) {
        const std::optional<Meeting<Real>> m = meetingOf(steps);
        if (!m) throw DigitsLost();
        try {
            Extraction<Real> source = extract(fromSource, steps, m->sourceSteps);
            const Extraction<Real> load = extract(fromLoad, m->loadSteps);
            if (source.rest.impedance != load.rest.impedance) throw DigitsLost();
            const Real atSource = nextPart(source.rest, m->sourceOmega);
            const Real atLoad = nextPart(load.rest, m->loadOmega);
            Arm meeting = partArm(source.rest.impedance, atSource);
            partArm(source.rest.impedance, atLoad);
            const double apart = Arithmetic<Real>::toDouble(abs(atSource / atLoad - 1));
            if (!(apart < kHeldMeeting)) throw DigitsLost();
            source.residue = std::max({source.residue, load.residue, apart});
            source.arms.push_back(std::move(meeting));
            for (auto arm = load.arms.rbegin(); arm != load.arms.rend(); ++arm)
                source.arms.push_back(*arm);
            for (Arm& arm : source.arms) unscaleNetwork(arm.network, balance);
            return source;
        } catch (const NotRealisable& failure) {
            if (failure.marginal) throw DigitsLost();
        }
    }
    throw SynthesisError("the ladder cannot be realised: some element would be negative or infinite");
}

std::string ratioText(double ratio) {
    std::ostringstream text;
    text.precision(6);
    text << ratio;
    return text.str();
}

// The reflection zeros: roots of P(x) in x = -s^2, each taken as the s of
// its pair with Re s <= 0. A double root on the axis splits a little in
// the arithmetic; its two halves become exactly +jw and -jw.
template <class Real>
std::vector<ComplexOf<Real>> reflectionZeros(const Polynomial<Real>& p,
                                             const std::vector<std::complex<double>>& estimates = {}) {
    using Complex = ComplexOf<Real>;
    std::vector<Complex> zeros, onAxis;
    for (const Complex& x : roots(p, estimates)) {
        if (abs(x) < Arithmetic<Real>::zeroRoot()) {
            zeros.push_back(Complex(Real(0)));
            continue;
        }
        const Complex s = -sqrt(-x);
        if (abs(real(s)) <= Arithmetic<Real>::onAxis() * abs(s))
            onAxis.push_back(s);
        else
            zeros.push_back(s);
    }
    if (onAxis.size() % 2) throw SynthesisError("the reflection zeros on the frequency axis are not in pairs");
    std::sort(onAxis.begin(), onAxis.end(),
              [](const Complex& a, const Complex& b) { return abs(imag(a)) < abs(imag(b)); });
    for (size_t i = 0; i < onAxis.size(); i += 2) {
        const Real omega = (abs(imag(onAxis[i])) + abs(imag(onAxis[i + 1]))) / 2;
        zeros.push_back(Complex(Real(0), omega));
        zeros.push_back(Complex(Real(0), Real(-omega)));
    }
    return zeros;
}

ladder::Ladder ladderOf(std::vector<Arm> arms, End source, End load) {
    ladder::Ladder result;
    result.filter = ladder::FilterKind::LowPass;
    result.source = source;
    result.load = load;
    result.arms = std::move(arms);
    result.precision = ladder::Precision::Double;
    ladder::nameArms(result);
    return result;
}

template <class Real>
int zerosAtInfinity(const Characteristic<Real>& c) { return c.e.degree() - 2 * static_cast<int>(c.zeros.size()); }

// The digits an arithmetic lost on the way: what its rounding left of the
// factorisations (relative to their largest coefficient) and of the
// removals (see Extraction).
struct Residues {
    double factor = 0;
    double removal = 0;
};

struct Realised {
    ladder::Ladder ladder;
    Residues residues;
};

// How far E(s) E(-s), in x, lies from the polynomial it was factored from,
// relative to that polynomial's largest coefficient.
template <class Real>
double factorResidue(const Polynomial<Real>& e, const Polynomial<Real>& g) {
    const Real size = g.size();
    if (!(size > 0)) return 0;
    return Arithmetic<Real>::toDouble((sToFrequency(e * reflected(e)) - g).size() / size);
}

template <class Real>
Realised realisedFrom(const Characteristic<Real>& c, Polynomial<Real> h, double loadRatio, const Polynomial<Real>& p);

// The removals from infinity read the top coefficients, which for a high
// order are small beside the middle ones, and lose digits to that spread.
// The frequency scale 2^m that brings E's first and last coefficients
// together narrows it; a power of two keeps every value exact, and every
// element of the ladder at s' = 2^m s is 2^m times its own.
template <class Real>
int balancingExponent(const Polynomial<Real>& e) {
    if (e.degree() < 1) return 0;
    const double ratio = Arithmetic<Real>::toDouble(abs(e.c.front() / e.lead()));
    if (!(ratio > 0) || !std::isfinite(ratio)) return 0;
    return static_cast<int>(std::lround(std::log2(ratio) / e.degree()));
}

template <class Real>
Polynomial<Real> scaledByPowerOfTwo(Polynomial<Real> p, int m) {
    for (size_t i = 0; i < p.c.size(); ++i) p.c[i] = p.c[i] * Real(std::ldexp(1.0, m * static_cast<int>(i)));
    return p;
}

void unscaleNetwork(Network& n, int m) {
    if (n.isPart()) n.value = std::ldexp(n.value, -m);
    for (Network& child : n.parts) unscaleNetwork(child, m);
}

// The characteristic at s' = 2^m s (E'(s) = E(2^m s), zeros at w / 2^m), exactly.
template <class Real>
Characteristic<Real> balanced(const Characteristic<Real>& c, int m) {
    Characteristic<Real> b = c;
    b.e = scaledByPowerOfTwo(c.e, m);
    for (Real& w : b.zeros) w = w * Real(std::ldexp(1.0, -m));
    return b;
}

template <class Real>
Realised doublyTerminated(const Characteristic<Real>& c, double loadRatio) {
    const Real r(loadRatio);
    const Real mismatch = 4 * r / ((1 + r) * (1 + r));
    const Real dcPower = c.d(0) * c.d(0) / c.g(0); // |H(0)|^2
    Real k = mismatch / dcPower;
    if (k > 1 + Real(1e-12)) {
        // 4 rho / (1 + rho)^2 = |H(0)|^2 at the limit ratio rho.
        const double rho = Arithmetic<Real>::toDouble(pow((1 + sqrt(1 - dcPower)) / sqrt(dcPower), 2));
        throw MismatchRefused("not realisable with RL/RS = " + ratioText(loadRatio) +
                             ": this response needs RL/RS of at least " + ratioText(rho) + " or at most " +
                             ratioText(1 / rho));
    }
    if (k > 1) k = 1;
    Polynomial<Real> p = c.g - k * (c.d * c.d);
    if (k == 1 && c.reflectionAtDc >= 0) {
        // The reflection zeros in closed form: s^q prod (s^2 + X).
        Polynomial<Real> h = Polynomial<Real>::constant(c.e.lead());
        for (int i = 0; i < c.reflectionAtDc; ++i) h = timesS(h);
        for (const Real& x : c.reflection) h = h * Polynomial<Real>(std::vector<Real>{x, Real(0), Real(1)});
        return realisedFrom(c, h, loadRatio, p);
    }
    // Coefficients that only the rounding kept from zero are zero.
    const Real scale = p.size();
    for (Real& v : p.c)
        if (abs(v) < scale * Arithmetic<Real>::zeroCoefficient()) v = Real(0);
    p = Polynomial<Real>(p.c);
    // An elliptic P is G with the ripple factor over 1 - k.
    const double epsilon2 = c.ellipticPoles ? c.ellipticPoles->epsilon2 / (1 - Arithmetic<Real>::toDouble(k)) : 0;
    return realisedFrom(c, fromRoots(reflectionZeros(p, rootEstimates(c, epsilon2)), c.e.lead()), loadRatio, p);
}

// The immittance with its pole at infinity at an end whose reflection is
// h/E: Z = (E + h)/(E - h) where h leads with the sign of E, else Y =
// (E - h)/(E + h). The leading terms cancel exactly.
template <class Real>
Immittance<Real> immittanceAt(const Polynomial<Real>& e, const Polynomial<Real>& h) {
    const bool impedance = (h.lead() > 0) == (e.lead() > 0);
    Polynomial<Real> sum = e + h, difference = e - h;
    Polynomial<Real>& top = impedance ? difference : sum;
    top.c.resize(e.c.size() - 1);
    top = Polynomial<Real>(top.c);
    return impedance ? Immittance<Real>{sum, difference, true} : Immittance<Real>{difference, sum, false};
}

// The ladder from E and h (its leading coefficient that of E); p = h h(-s) in x.
template <class Real>
Realised realisedFrom(const Characteristic<Real>& c, Polynomial<Real> h, double loadRatio, const Polynomial<Real>& p) {
    const Real r(loadRatio);
    const bool seriesFirst = loadRatio >= 1;
    const double hResidue = factorResidue(h, p);
    if (!seriesFirst) h = Real(-1) * h;
    const int m = balancingExponent(c.e);
    const Characteristic<Real> b = balanced(c, m);
    h = scaledByPowerOfTwo(h, m);
    const Immittance<Real> w = immittanceAt(b.e, h);
    if constexpr (!std::is_same_v<Real, WideReal>) {
        // The load end reflects S22 = -h(-s)/E (F is even).
        if (meetingOf(firstStepOrder(b.zeros, zerosAtInfinity(b)))) {
            // Normalised to the load, as seen from there; the source's
            // normalisation puts r ohms at the load (Z r, Y / r), exactly
            // as the digits hold before any value is rounded.
            Immittance<Real> fromLoad = immittanceAt(b.e, Real(-1) * reflected(h));
            (fromLoad.impedance ? fromLoad.num : fromLoad.den) = r * (fromLoad.impedance ? fromLoad.num : fromLoad.den);
            const Extraction<Real> e = extractFromBothEnds(w, fromLoad, b.zeros, zerosAtInfinity(b), m);
            return {ladderOf(e.arms, End::resistor(1), End::resistor(loadRatio)), {hResidue, e.residue}};
        }
    }
    Extraction<Real> e = extractInSomeOrder(w, b.zeros, zerosAtInfinity(b), false);
    for (Arm& arm : e.arms) unscaleNetwork(arm.network, m);
    // What remains is the load: a resistance, or a conductance. (Its value
    // keeps its digits whatever the chain lost: the removals leave the
    // constant terms alone.)
    if (e.rest.num.degree() != 0 || e.rest.den.degree() != 0)
        throw SynthesisError("the extraction did not end in the load resistance");
    const Real rest = e.rest.num.lead() / e.rest.den.lead();
    const Real load = e.rest.impedance ? rest : Real(1 / rest);
    if (abs(load - r) > r * Real(1e-9)) throw SynthesisError("the extraction did not end in the load resistance");
    return {ladderOf(e.arms, End::resistor(1), End::resistor(loadRatio)),
            {hResidue, e.residue}};
}

// Into an open end: Z = m/n, or Y = n/m when that has the pole at infinity.
template <class Real>
Realised singlyTerminated(const Characteristic<Real>& c) {
    const int scale = balancingExponent(c.e);
    const Characteristic<Real> b = balanced(c, scale);
    const Polynomial<Real> m = evenPart(b.e), n = oddPart(b.e);
    const bool impedance = m.degree() > n.degree();
    const Immittance<Real> w = impedance ? Immittance<Real>{m, n, true} : Immittance<Real>{n, m, false};
    Extraction<Real> e = extractInSomeOrder(w, b.zeros, zerosAtInfinity(b), true);
    for (Arm& arm : e.arms) unscaleNetwork(arm.network, scale);
    // An open end leaves no admittance behind.
    if (e.rest.impedance) throw SynthesisError("the extraction did not end at the open end");
    return {ladderOf(e.arms, End::resistor(1), End::ideal(End::Kind::Open)), {0, e.residue}};
}

Network dualNetwork(const Network& n) {
    if (n.isPart())
        return Network::part(n.kind == PartKind::Inductor ? PartKind::Capacitor : PartKind::Inductor, n.value);
    const bool series = n.form == Network::Form::Series;
    Network result = Network::combination(series ? Network::Form::Parallel : Network::Form::Series, {});
    for (const Network& child : n.parts) result.parts.push_back(dualNetwork(child));
    // A resonator lists its inductor first, as the synthesis makes it.
    if (result.parts.size() == 2 && result.parts[0].isPart() && result.parts[1].isPart() &&
        result.parts[0].kind == PartKind::Capacitor)
        std::swap(result.parts[0], result.parts[1]);
    return result;
}

End dualEnd(const End& e) {
    switch (e.kind) {
    case End::Kind::Resistance: return End::resistor(1 / e.resistance);
    case End::Kind::IdealVoltage: return End::ideal(End::Kind::IdealCurrent);
    case End::Kind::IdealCurrent: return End::ideal(End::Kind::IdealVoltage);
    case End::Kind::Short: return End::ideal(End::Kind::Open);
    case End::Kind::Open: return End::ideal(End::Kind::Short);
    }
    return e;
}

// An end seen from the other side: an open load is a current source (both
// infinite impedance), a short a voltage source.
End turnedEnd(const End& e) {
    switch (e.kind) {
    case End::Kind::Resistance: return e;
    case End::Kind::IdealVoltage: return End::ideal(End::Kind::Short);
    case End::Kind::IdealCurrent: return End::ideal(End::Kind::Open);
    case End::Kind::Short: return End::ideal(End::Kind::IdealVoltage);
    case End::Kind::Open: return End::ideal(End::Kind::IdealCurrent);
    }
    return e;
}

Network scaledNetwork(const Network& n, double ohms) {
    if (n.isPart()) return Network::part(n.kind, n.kind == PartKind::Inductor ? n.value * ohms : n.value / ohms);
    Network result = Network::combination(n.form, {});
    for (const Network& child : n.parts) result.parts.push_back(scaledNetwork(child, ohms));
    return result;
}

} // namespace

ladder::Ladder dualOf(const ladder::Ladder& l) {
    ladder::Ladder result = l;
    result.source = dualEnd(l.source);
    result.load = dualEnd(l.load);
    for (Arm& arm : result.arms) {
        arm.placement = arm.placement == Placement::Series ? Placement::Shunt : Placement::Series;
        arm.network = dualNetwork(arm.network);
    }
    ladder::nameArms(result);
    return result;
}

ladder::Ladder reversedOf(const ladder::Ladder& l) {
    ladder::Ladder result = l;
    result.source = turnedEnd(l.load);
    result.load = turnedEnd(l.source);
    std::reverse(result.arms.begin(), result.arms.end());
    ladder::nameArms(result);
    return result;
}

ladder::Ladder scaledOf(const ladder::Ladder& l, double ohms) {
    ladder::Ladder result = l;
    for (End* e : {&result.source, &result.load})
        if (e->isResistance()) e->resistance *= ohms;
    for (Arm& arm : result.arms) arm.network = scaledNetwork(arm.network, ohms);
    return result;
}

namespace {

template <class Real>
Characteristic<Real> checkedCharacteristic(const ResponseRequest& request) {
    try {
        return characteristicOf<Real>(request);
    } catch (const SynthesisError&) {
        throw;
    } catch (const std::exception& e) {
        // A special function or the root finder out of its range.
        throw SynthesisError(std::string("the response cannot be computed: ") + e.what());
    }
}

// The prototype in one arithmetic, with the digits lost on the way.
template <class Real>
std::pair<Prototype, Residues> prototypeIn(const ResponseRequest& request, const Terminations& ends) {
    const Characteristic<Real> c = checkedCharacteristic<Real>(request);
    Prototype result;
    Residues residues{c.e.c.empty() ? 0 : factorResidue(c.e, c.g), 0};
    const auto add = [&residues](const Residues& more) {
        residues.factor = std::max(residues.factor, more.factor);
        residues.removal = std::max(residues.removal, more.removal);
    };
    if (ends.doubly) {
        const Realised made = doublyTerminated(c, ends.loadRatio);
        result.first = made.ladder;
        add(made.residues);
        result.second = scaledOf(reversedOf(dualOf(result.first)), ends.loadRatio);
    } else {
        const Realised made = singlyTerminated(c);
        result.first = made.ladder;
        add(made.residues);
        result.second = dualOf(result.first);
        if (!ends.resistorAtSource) {
            result.first = reversedOf(result.first);
            result.second = reversedOf(result.second);
        }
    }
    result.stopEdge = Arithmetic<Real>::toDouble(c.stopEdge);
    result.attenuationDb = Arithmetic<Real>::toDouble(c.attenuationDb);
    result.delayAtDc = Arithmetic<Real>::toDouble(c.delayAtDc);
    return {result, residues};
}

// A result of libqd's arithmetic stands where the removals' residues leave
// the 16 digits a double element needs and one more, and the roots the
// factorisations rest on are exact to within 1e8 of double-double's
// epsilon (the removals lose digits to an error of their input as they do
// to their own rounding, and at order 17 they turn 1e-30 into 1e-11). Its
// elements are then within some 1e-17 of the reference's, relative, and
// their doubles the reference's but where an element lies within that of
// a point halfway between two doubles: there it may be the neighbouring
// double (one ulp, 1e-16). Settling those in quad-double cost a design
// about 1 ms, for one elliptic ladder in eight between unequal resistors
// (8 of 4,000 batch lines changed), which held such batches at half their
// speed.
// An error of E's roots is one h does not share, so the removals' residues
// show it too (at elliptic order 20, roots seven times closer gave residues
// eight times smaller): the factorisations' limit is there for roots that
// missed, and quad-double keeps double-double's (above order 16 the
// rounding of the elliptic poles crowding at the band edge leaves
// quad-double's factorisation 1e10 of its own epsilon off, 1e-53, with
// removal residues of 1e-36).
//
// Into an open end there is no h: Z = m/n of E alone is a ladder whatever
// E's error, so the removals' residues do not show it. There the error of
// E (the factorisation's residue, in the arithmetic's epsilons) counts as
// the removals amplify their own rounding: the residue times it must stay
// below the same 1e-17 (over singly terminated inverse Chebyshev ladders of
// order 18 the removals' residues alone let an error of 4e-14 through).
constexpr double kHeldRemoval = 1e-17;
constexpr double kHeldFactorEpsilons = 1e8;

// The prototype in one of libqd's arithmetics where it holds the digits of
// a double; nothing where it does not, or where it failed.
template <class Real>
std::optional<Prototype> heldPrototype(const ResponseRequest& request, const Terminations& ends) {
    try {
        const auto [made, residues] = prototypeIn<Real>(request, ends);
        if (residues.removal < kHeldRemoval && residues.factor < FastReal::_eps * kHeldFactorEpsilons &&
            (ends.doubly || residues.removal * (1 + residues.factor / Real::_eps) < kHeldRemoval))
            return made;
    } catch (const RangeError&) {
        throw;
    } catch (const MismatchRefused&) {
        throw;
    } catch (const std::exception&) {
        // The wider arithmetic decides, and words the refusal.
    }
    return std::nullopt;
}

} // namespace

Prototype synthesizePrototype(const ResponseRequest& request, const Terminations& ends, Digits digits) {
    if (ends.doubly && !(ends.loadRatio > 0 && std::isfinite(ends.loadRatio)))
        throw RangeError("the resistance ratio must be positive and finite");
    if (digits == Digits::Fast) {
        if (const std::optional<Prototype> fast = heldPrototype<FastReal>(request, ends)) return *fast;
        if (std::optional<Prototype> quad = heldPrototype<QuadDoubleReal>(request, ends)) {
            quad->arithmetic = Digits::QuadDouble;
            return *quad;
        }
    }
    Prototype wide = prototypeIn<WideReal>(request, ends).first;
    wide.arithmetic = Digits::Wide;
    return wide;
}

} // namespace synthesis
