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
// orders (stepOrders) and the first that gives only positive finite
// elements is kept.
#include "synthesis/ladder_synthesis.h"

#include <algorithm>
#include <cmath>
#include <sstream>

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
struct NotRealisable {};

double elementValue(const Real& value) {
    const double v = static_cast<double>(value);
    if (!(v > 0) || !std::isfinite(v)) throw NotRealisable{};
    return v;
}

// A driving-point impedance (or admittance) num/den with a pole at infinity.
struct Immittance {
    Polynomial num;
    Polynomial den;
    bool impedance = true;
};

Arm partArm(bool impedance, const Real& value) {
    if (impedance) return Arm{"", Placement::Series, Network::part(PartKind::Inductor, elementValue(value))};
    return Arm{"", Placement::Shunt, Network::part(PartKind::Capacitor, elementValue(value))};
}

// The resonator a s / (s^2 + w2) of an immittance: a parallel L-C in a
// series arm (an impedance), a series L-C in a shunt arm (an admittance).
Arm resonatorArm(bool impedance, const Real& a, const Real& w2) {
    if (impedance) {
        return Arm{"", Placement::Series,
                   Network::combination(Network::Form::Parallel,
                                        {Network::part(PartKind::Inductor, elementValue(a / w2)),
                                         Network::part(PartKind::Capacitor, elementValue(1 / a))})};
    }
    return Arm{"", Placement::Shunt,
               Network::combination(Network::Form::Series, {Network::part(PartKind::Inductor, elementValue(1 / a)),
                                                            Network::part(PartKind::Capacitor, elementValue(a / w2))})};
}

// The quotient by s^2 + w2 of a polynomial that must vanish at +-jw.
Polynomial divideExactly(const Polynomial& p, const Real& w2) {
    Polynomial remainder;
    Polynomial q = divideByQuadratic(p, w2, remainder);
    if (remainder.size() > p.size() * Real("1e-15")) throw NotRealisable{};
    return q;
}

struct Extraction {
    std::vector<Arm> arms;
    Immittance rest; // what is left at the load end
    bool restIsZero = false;
};

// One step of the extraction: a finite transmission zero w > 0, or (w = 0)
// a whole pole at infinity.
using Steps = std::vector<Real>;

Extraction extract(Immittance w, const Steps& steps) {
    Extraction out;
    for (size_t step = 0; step < steps.size(); ++step) {
        if (w.num.degree() != w.den.degree() + 1) throw NotRealisable{};
        const Real& omega = steps[step];
        if (omega == 0) {
            const Real value = w.num.lead() / w.den.lead();
            out.arms.push_back(partArm(w.impedance, value));
            const Polynomial removed = value * timesS(w.den);
            // The top term cancels, and so does the next unless the load
            // follows: the rest has a zero at infinity.
            std::vector<Real> rest = (w.num - removed).c;
            rest.resize(std::min(rest.size(), static_cast<size_t>(w.num.degree())));
            while (!rest.empty() && abs(rest.back()) <= removed.size() * Real("1e-25")) rest.pop_back();
            const Polynomial remainder(std::move(rest));
            if (remainder.c.empty()) {
                if (step + 1 != steps.size()) throw NotRealisable{};
                out.restIsZero = true;
                out.rest = Immittance{remainder, w.den, w.impedance};
                return out;
            }
            w = Immittance{w.den, remainder, !w.impedance};
            continue;
        }
        const Real w2 = omega * omega;
        const Complex jw(Real(0), omega);
        const Real part = imag(w.num.at(jw) / w.den.at(jw)) / omega;
        out.arms.push_back(partArm(w.impedance, part));
        const Polynomial shifted = w.num - part * timesS(w.den);
        const Polynomial q = divideExactly(shifted, w2);
        // 1/W now has poles at +-jw: remove them whole.
        const Real a = real(w.den.at(jw) / (jw * q.at(jw)));
        out.arms.push_back(resonatorArm(!w.impedance, a, w2));
        const Polynomial rest = divideExactly(w.den - a * timesS(q), w2);
        w = Immittance{q, rest, w.impedance};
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

std::vector<Steps> stepOrders(std::vector<Real> zeros, int atInfinity) {
    std::sort(zeros.begin(), zeros.end(), std::greater<>());
    std::vector<Real> outsideIn(zeros.size());
    size_t front = 0, back = zeros.size();
    for (size_t i = 0; i < zeros.size(); ++i) outsideIn[i % 2 ? --back : front++] = zeros[i];
    std::vector<std::vector<Real>> zeroOrders{outsideIn};
    std::sort(zeros.begin(), zeros.end());
    do {
        if (zeros != outsideIn) zeroOrders.push_back(zeros);
    } while (std::next_permutation(zeros.begin(), zeros.end()) && zeroOrders.size() < kMaxOrders);

    std::vector<Steps> orders;
    for (const std::vector<Real>& order : zeroOrders) {
        Steps last = order;
        last.insert(last.end(), atInfinity, Real(0));
        orders.push_back(last);
        if (atInfinity < 2) continue;
        for (size_t at = 0; at < order.size(); ++at) {
            Steps steps = order;
            steps.insert(steps.begin() + static_cast<long>(at), Real(0));
            steps.insert(steps.end(), atInfinity - 1, Real(0));
            orders.push_back(steps);
        }
    }
    if (orders.size() > kMaxOrders) orders.resize(kMaxOrders);
    return orders;
}

Extraction extractInSomeOrder(const Immittance& w, const std::vector<Real>& zeros, int atInfinity,
                              bool expectRestZero) {
    for (const Steps& steps : stepOrders(zeros, atInfinity)) {
        try {
            Extraction e = extract(w, steps);
            if (e.restIsZero != expectRestZero) continue;
            return e;
        } catch (const NotRealisable&) {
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
std::vector<Complex> reflectionZeros(const Polynomial& p) {
    std::vector<Complex> zeros, onAxis;
    for (const Complex& x : roots(p)) {
        if (abs(x) < Real("1e-40")) {
            zeros.push_back(Complex(0));
            continue;
        }
        const Complex s = -sqrt(-x);
        if (abs(real(s)) <= Real("1e-18") * abs(s))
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

int zerosAtInfinity(const Characteristic& c) { return c.e.degree() - 2 * static_cast<int>(c.zeros.size()); }

ladder::Ladder doublyTerminated(const Characteristic& c, double loadRatio) {
    const Real r(loadRatio);
    const Real mismatch = 4 * r / ((1 + r) * (1 + r));
    const Real dcPower = c.d(0) * c.d(0) / c.g(0); // |H(0)|^2
    Real k = mismatch / dcPower;
    if (k > 1 + Real("1e-12")) {
        // 4 rho / (1 + rho)^2 = |H(0)|^2 at the limit ratio rho.
        const double rho = static_cast<double>(pow((1 + sqrt(1 - dcPower)) / sqrt(dcPower), 2));
        throw SynthesisError("not realisable with RL/RS = " + ratioText(loadRatio) +
                             ": this response needs RL/RS of at least " + ratioText(rho) + " or at most " +
                             ratioText(1 / rho));
    }
    if (k > 1) k = 1;
    Polynomial p = c.g - k * (c.d * c.d);
    // Coefficients that only the rounding kept from zero are zero.
    const Real scale = p.size();
    for (Real& v : p.c)
        if (abs(v) < scale * Real("1e-40")) v = 0;
    p = Polynomial(p.c);
    Polynomial h = fromRoots(reflectionZeros(p), c.e.lead());
    const bool seriesFirst = loadRatio >= 1;
    if (!seriesFirst) h = Real(-1) * h;

    Polynomial sum = c.e + h, difference = c.e - h;
    Polynomial& top = seriesFirst ? difference : sum; // its leading term cancels
    top.c.resize(c.e.c.size() - 1);
    top = Polynomial(top.c);
    const Immittance w = seriesFirst ? Immittance{sum, difference, true} : Immittance{difference, sum, false};
    const Extraction e = extractInSomeOrder(w, c.zeros, zerosAtInfinity(c), false);
    // What remains is the load: a resistance, or a conductance.
    if (e.rest.num.degree() != 0 || e.rest.den.degree() != 0)
        throw SynthesisError("the extraction did not end in the load resistance");
    const Real rest = e.rest.num.lead() / e.rest.den.lead();
    const Real load = e.rest.impedance ? rest : Real(1 / rest);
    if (abs(load - r) > r * Real("1e-9")) throw SynthesisError("the extraction did not end in the load resistance");
    return ladderOf(e.arms, End::resistor(1), End::resistor(loadRatio));
}

// Into an open end: Z = m/n, or Y = n/m when that has the pole at infinity.
ladder::Ladder singlyTerminated(const Characteristic& c) {
    const Polynomial m = evenPart(c.e), n = oddPart(c.e);
    const bool impedance = m.degree() > n.degree();
    const Immittance w = impedance ? Immittance{m, n, true} : Immittance{n, m, false};
    const Extraction e = extractInSomeOrder(w, c.zeros, zerosAtInfinity(c), true);
    // An open end leaves no admittance behind.
    if (e.rest.impedance) throw SynthesisError("the extraction did not end at the open end");
    return ladderOf(e.arms, End::resistor(1), End::ideal(End::Kind::Open));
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

Characteristic checkedCharacteristic(const ResponseRequest& request) {
    try {
        return characteristicOf(request);
    } catch (const SynthesisError&) {
        throw;
    } catch (const std::exception& e) {
        // A special function or the root finder out of its range.
        throw SynthesisError(std::string("the response cannot be computed: ") + e.what());
    }
}

} // namespace

Prototype synthesizePrototype(const ResponseRequest& request, const Terminations& ends) {
    if (ends.doubly && !(ends.loadRatio > 0 && std::isfinite(ends.loadRatio)))
        throw RangeError("the resistance ratio must be positive and finite");
    const Characteristic c = checkedCharacteristic(request);
    Prototype result;
    if (ends.doubly) {
        result.first = doublyTerminated(c, ends.loadRatio);
        result.second = scaledOf(reversedOf(dualOf(result.first)), ends.loadRatio);
    } else {
        result.first = singlyTerminated(c);
        result.second = dualOf(result.first);
        if (!ends.resistorAtSource) {
            result.first = reversedOf(result.first);
            result.second = reversedOf(result.second);
        }
    }
    result.stopEdge = static_cast<double>(c.stopEdge);
    result.attenuationDb = static_cast<double>(c.attenuationDb);
    result.delayAtDc = static_cast<double>(c.delayAtDc);
    return result;
}

} // namespace synthesis
