// Test helper: the key figures of a ladder measured by a dense evaluation
// of the test's own: a long-double chain
// product with constant-Q parts, a fine scan of the whole pass band (the two
// halves of a band-pass as one stretch through its centre), every scanned
// extreme refined by golden sections, the 3 dB point by bisection. Nothing
// here comes from the program's response engine or its searches.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ladder/ladder.h"

namespace dense {

using Real = long double;
using Complex = std::complex<Real>;
inline constexpr Real kInfinite = std::numeric_limits<Real>::infinity();
inline constexpr Real kPi = 3.141592653589793238462643383279502884L;

struct Net {
    std::string form; // "L", "C", "series", "parallel"
    Real value = 0;
    std::vector<Net> parts;
};

struct Arm {
    bool series = true;
    Net net;
};

struct Ladder {
    Real source = 1; // 0 an ideal voltage source, kInfinite an ideal current source
    std::vector<Arm> arms;
    Real load = 1; // 0 a short, kInfinite an open end
    Real ql = 0, qc = 0; // constant quality factors, 0 lossless
};

inline Net netOf(const ladder::Network& n) {
    Net out;
    if (n.isPart()) {
        out.form = n.kind == ladder::PartKind::Inductor ? "L" : "C";
        out.value = n.value;
        return out;
    }
    out.form = n.form == ladder::Network::Form::Series ? "series" : "parallel";
    for (const ladder::Network& part : n.parts) out.parts.push_back(netOf(part));
    return out;
}

inline Real endOf(const ladder::End& e) {
    switch (e.kind) {
    case ladder::End::Kind::Resistance: return e.resistance;
    case ladder::End::Kind::IdealVoltage:
    case ladder::End::Kind::Short: return 0;
    default: return kInfinite;
    }
}

// The program's ladder as plain values: ends, arms and parts only.
inline Ladder ladderOf(const ladder::Ladder& l, Real ql = 0, Real qc = 0) {
    Ladder out;
    out.source = endOf(l.source);
    out.load = endOf(l.load);
    out.ql = ql, out.qc = qc;
    for (const ladder::Arm& arm : l.arms) out.arms.push_back({arm.placement == ladder::Placement::Series, netOf(arm.network)});
    return out;
}

inline Complex impedance(const Ladder& l, const Net& n, Real w) {
    if (n.form == "L") return Complex(l.ql > 0 ? w * n.value / l.ql : 0, w * n.value);
    if (n.form == "C") return Complex(1) / Complex(l.qc > 0 ? w * n.value / l.qc : 0, w * n.value);
    Complex sum = 0;
    for (const Net& p : n.parts) sum += n.form == "series" ? impedance(l, p, w) : Complex(1) / impedance(l, p, w);
    return n.form == "series" ? sum : Complex(1) / sum;
}

struct Chain {
    Complex a = 1, b = 0, c = 0, d = 1;
};

inline Chain chainOf(const Ladder& l, Real w, bool withArms = true) {
    Chain m;
    if (withArms)
        for (const Arm& arm : l.arms) {
            const Complex z = impedance(l, arm.net, w);
            if (arm.series) m.b += m.a * z, m.d += m.c * z;
            else m.a += m.b / z, m.c += m.d / z;
        }
    return m;
}

// The output per unit of input (load voltage, or load current into a
// short; per source EMF, or per source current).
inline Complex transfer(const Ladder& l, Real w, bool withArms = true) {
    const Chain m = chainOf(l, w, withArms);
    Complex v1, i1;
    if (l.load == kInfinite) v1 = m.a, i1 = m.c;
    else if (l.load == 0) v1 = m.b, i1 = m.d;
    else v1 = m.a + m.b / l.load, i1 = m.c + m.d / l.load;
    return Complex(1) / (l.source == kInfinite ? i1 : v1 + l.source * i1);
}

// Between two resistors the transducer loss; with an ideal end the output
// relative to what the ends pass with no ladder between them.
inline Real lossDb(const Ladder& l, Real hz) {
    const Real w = 2 * kPi * std::max(std::fabs(hz), 1e-12L);
    const Real t = std::abs(transfer(l, w));
    const bool resistive = l.source > 0 && l.source < kInfinite && l.load > 0 && l.load < kInfinite;
    if (resistive) return -10 * std::log10(4 * l.source / l.load * t * t);
    return -20 * std::log10(t / std::abs(transfer(l, w, false)));
}

// At the source resistor, or (an ideal source) at the load resistor.
inline Real returnLossDb(const Ladder& l, Real hz) {
    const Real w = 2 * kPi * std::max(std::fabs(hz), 1e-12L);
    const Chain m = chainOf(l, w);
    Complex rho = 1;
    if (l.source > 0 && l.source < kInfinite) {
        Complex v1, i1;
        if (l.load == kInfinite) v1 = m.a, i1 = m.c;
        else if (l.load == 0) v1 = m.b, i1 = m.d;
        else v1 = m.a + m.b / l.load, i1 = m.c + m.d / l.load;
        rho = (v1 - l.source * i1) / (v1 + l.source * i1);
    } else if (l.load > 0 && l.load < kInfinite) {
        const Complex z = l.source == kInfinite ? m.d / m.c : m.b / m.a;
        rho = (z - l.load) / (z + l.load);
    }
    return -20 * std::log10(std::abs(rho));
}

enum class Kind { LowPass, HighPass, BandPass, BandStop };

// Where the figures are measured: the cut-off, or the band's centre and width.
struct Place {
    Kind kind = Kind::LowPass;
    Real fc = 0, bw = 0;
    std::optional<Real> stopHz;
};

// The frequency at x of the low-pass variable (x = 0 the middle of the pass
// band, 1 its edge) on the upper or lower side.
inline Real frequencyAt(const Place& p, Real x, bool upper) {
    x = std::max(x, 1e-12L);
    switch (p.kind) {
    case Kind::LowPass: return p.fc * x;
    case Kind::HighPass: return p.fc / x;
    case Kind::BandPass:
    case Kind::BandStop: {
        const Real half = p.kind == Kind::BandPass ? p.bw * x / 2 : p.bw / (2 * x);
        const Real above = half + std::sqrt(half * half + p.fc * p.fc);
        return upper ? above : p.fc * p.fc / above;
    }
    }
    return p.fc * x;
}

// The largest of f on [a, b], unimodal there: golden sections.
template <typename F> Real largestOn(const F& f, Real a, Real b) {
    const Real ratio = (std::sqrt(5.0L) - 1) / 2;
    Real c = b - ratio * (b - a), d = a + ratio * (b - a), fc = f(c), fd = f(d);
    for (int i = 0; i < 200 && b - a > 1e-15L * std::max(std::fabs(a), std::fabs(b)) + 1e-300L; ++i) {
        if (fc > fd) b = d, d = c, fd = fc, c = b - ratio * (b - a), fc = f(c);
        else a = c, c = d, fc = fd, d = a + ratio * (b - a), fd = f(d);
    }
    return std::max({fc, fd, f(a), f(b)});
}

struct Figures {
    Real lossAtFc = 0, f3db = 0, ripple = 0, minReturnLoss = 0;
    std::optional<Real> attenuationAtStop;
};

// The scan variable of one side: phi from 0 to pi/2, x = sin(phi); towards
// infinity (a band-stop's or high-pass's middle) the first step again in
// geometric steps down to 1e-9.
inline std::vector<Real> scanPhis(int grid, bool towardsInfinity) {
    std::vector<Real> phi{0};
    const Real first = kPi / 2 / grid;
    if (towardsInfinity)
        for (int i = 400; i >= 1; --i) phi.push_back(first * std::pow(1e-9L, i / 400.0L));
    for (int i = 1; i <= grid; ++i) phi.push_back(kPi / 2 * i / grid);
    return phi;
}

inline Figures measure(const Ladder& l, const Place& p, int grid = 6000) {
    const bool joined = p.kind == Kind::BandPass, twoSides = p.kind == Kind::BandPass || p.kind == Kind::BandStop;
    // A band-pass's centre is smooth and needs no steps finer than the
    // grid's, where rounding would make bumps.
    const std::vector<Real> phis = scanPhis(grid, p.kind == Kind::BandStop || p.kind == Kind::HighPass);
    // A stretch: points (side, phi) in order; for a band-pass the lower side
    // reversed, then the upper, one stretch through the centre.
    struct Point {
        bool upper;
        Real phi;
    };
    std::vector<std::vector<Point>> stretches;
    std::vector<Point> upper, lower;
    for (Real phi : phis) upper.push_back({true, phi}), lower.push_back({false, phi});
    if (joined) {
        std::vector<Point> s(lower.rbegin(), lower.rend() - 1);
        s.insert(s.end(), upper.begin(), upper.end());
        stretches.push_back(s);
    } else {
        stretches.push_back(upper);
        if (twoSides) stretches.push_back(lower);
    }
    const auto hzOf = [&](const Point& q) { return frequencyAt(p, std::sin(q.phi), q.upper); };
    // A point between two of a stretch, by a parameter u in [i - 1, i + 1]
    // (neighbours may lie on different sides only at a band-pass centre).
    Real passMin = 1e9, peak = -1e9, returnMin = 1e9;
    for (const std::vector<Point>& s : stretches) {
        const size_t n = s.size();
        const auto at = [&](Real u) {
            const size_t i = std::min(static_cast<size_t>(std::floor(u)), n - 2);
            const Real t = u - i;
            const Point& a = s[i];
            const Point& b = s[i + 1];
            // Across the centre of a band-pass: the signed phi.
            const Real pa = a.upper ? a.phi : -a.phi, pb = b.upper ? b.phi : -b.phi;
            const Real phi = pa + (pb - pa) * t;
            return frequencyAt(p, std::sin(std::fabs(phi)), phi >= 0 ? true : false);
        };
        std::vector<Real> loss(n), rl(n);
        for (size_t i = 0; i < n; ++i) loss[i] = lossDb(l, hzOf(s[i])), rl[i] = returnLossDb(l, hzOf(s[i]));
        const auto minusLoss = [&](Real u) { return -lossDb(l, at(u)); };
        const auto plusLoss = [&](Real u) { return lossDb(l, at(u)); };
        const auto minusRl = [&](Real u) { return -returnLossDb(l, at(u)); };
        for (size_t i = 0; i < n; ++i) {
            const Real lo = i == 0 ? 0 : i - 1.0L, hi = i + 1 == n ? n - 1.0L : i + 1.0L;
            const bool first = i == 0, last = i + 1 == n;
            if ((first || loss[i] <= loss[i - 1]) && (last || loss[i] <= loss[i + 1]))
                passMin = std::min(passMin, -largestOn(minusLoss, lo, hi));
            if ((first || rl[i] <= rl[i - 1]) && (last || rl[i] <= rl[i + 1]))
                returnMin = std::min(returnMin, -largestOn(minusRl, lo, hi));
            // True local maxima inside; the middle end of a stretch that is
            // not joined (0 Hz, infinity) if the loss falls away from it;
            // never the band edge.
            if (last) continue;
            const bool isPeak = first ? !joined && loss[0] > loss[1] : loss[i] >= loss[i - 1] && loss[i] >= loss[i + 1];
            if (isPeak) peak = std::max(peak, first ? loss[0] : largestOn(plusLoss, lo, hi));
        }
    }
    Figures f;
    f.ripple = peak > passMin + 1e-9L ? peak - passMin : 0;
    f.minReturnLoss = returnMin;
    // From the middle outwards on the upper side (the lower of a band-stop)
    // to the first point at the level, or a refined peak above it.
    const bool searchUpper = p.kind != Kind::BandStop;
    const Real level = passMin + 3.01L;
    const auto lossAtX = [&](Real x) { return lossDb(l, frequencyAt(p, x, searchUpper)); };
    std::vector<Real> xs;
    for (Real phi : phis) xs.push_back(std::sin(phi));
    for (Real x = 1.001L; x < 1.2e6L; x *= 1.001L) xs.push_back(x);
    std::vector<Real> ls(xs.size());
    for (size_t i = 0; i < xs.size(); ++i) ls[i] = lossAtX(xs[i]);
    if (ls[0] >= level) {
        f.f3db = p.kind == Kind::BandPass ? p.fc : 0;
    } else {
        for (size_t i = 1; i < xs.size(); ++i) {
            Real a = xs[i - 1], b = xs[i];
            bool found = ls[i] >= level;
            if (!found && i + 1 < xs.size() && ls[i] >= ls[i - 1] && ls[i] >= ls[i + 1]) {
                // A peak between the scan's points that reaches the level:
                // the crossing lies before its top.
                const Real lo = xs[i - 1], hi = xs[i + 1];
                const Real ratio = (std::sqrt(5.0L) - 1) / 2;
                Real c = hi - ratio * (hi - lo), d = lo + ratio * (hi - lo), A = lo, B = hi;
                for (int k = 0; k < 200 && B - A > 1e-16L * B; ++k) {
                    if (lossAtX(c) > lossAtX(d)) B = d, d = c, c = B - ratio * (B - A);
                    else A = c, c = d, d = A + ratio * (B - A);
                }
                if (lossAtX((A + B) / 2) >= level) found = true, b = (A + B) / 2;
            }
            if (!found) continue;
            while (b - a > 1e-17L * b) (lossAtX((a + b) / 2) >= level ? b : a) = (a + b) / 2;
            f.f3db = frequencyAt(p, (a + b) / 2, searchUpper);
            break;
        }
    }
    f.lossAtFc = lossDb(l, p.fc);
    if (p.stopHz) f.attenuationAtStop = lossDb(l, *p.stopHz);
    return f;
}

inline Place placeOf(const ladder::DesignSummary& s, std::optional<Real> stopHz) {
    Place p;
    switch (s.filter) {
    case ladder::FilterKind::LowPass: p.kind = Kind::LowPass; break;
    case ladder::FilterKind::HighPass: p.kind = Kind::HighPass; break;
    case ladder::FilterKind::BandPass: p.kind = Kind::BandPass; break;
    case ladder::FilterKind::BandStop: p.kind = Kind::BandStop; break;
    }
    p.fc = s.band ? s.band->f0 : s.fc;
    p.bw = s.band ? s.band->bw : 0;
    p.stopHz = stopHz;
    return p;
}

// The resonances of the parts that block the signal: an inductor and a
// capacitor in parallel in a series arm, in series in a shunt arm.
inline std::vector<Real> blockingHz(const Ladder& l) {
    std::vector<Real> hz;
    for (const Arm& arm : l.arms) {
        if (arm.net.form != (arm.series ? "parallel" : "series")) continue;
        for (const Net& a : arm.net.parts)
            for (const Net& b : arm.net.parts)
                if (a.form == "L" && b.form == "C") hz.push_back(1 / (2 * kPi * std::sqrt(a.value * b.value)));
    }
    return hz;
}

// The low-pass variable of a frequency, and whether it is on the upper side.
inline Real variableOf(const Place& p, Real f) {
    switch (p.kind) {
    case Kind::LowPass: return f / p.fc;
    case Kind::HighPass: return p.fc / f;
    case Kind::BandPass: return std::fabs(f - p.fc * p.fc / f) / p.bw;
    case Kind::BandStop: return p.bw / std::fabs(f - p.fc * p.fc / f);
    }
    return f / p.fc;
}

// The re-tuning measure of a candidate against the exact ladder, densely:
// 10 times the largest loss deviation over the pass band plus the largest
// beyond the edge to the stop frequency's x (or 2), refined; the narrow
// peaks where either ladder blocks are visited as well.
inline Real deviationMeasure(const Ladder& candidate, const Ladder& exact, const Place& p, Real endX) {
    const auto deviation = [&](Real x, bool upper) {
        const Real hz = frequencyAt(p, x, upper);
        return std::fabs(lossDb(candidate, hz) - lossDb(exact, hz));
    };
    const auto largestOver = [&](auto xOf, int points, bool upper) {
        std::vector<Real> d(points + 1);
        for (int i = 0; i <= points; ++i) d[i] = deviation(xOf(Real(i) / points), upper);
        Real worst = *std::max_element(d.begin(), d.end());
        for (int i = 1; i < points; ++i)
            if (d[i] >= d[i - 1] && d[i] >= d[i + 1])
                worst = std::max(worst, largestOn([&](Real t) { return deviation(xOf(t), upper); }, Real(i - 1) / points,
                                                  Real(i + 1) / points));
        return worst;
    };
    Real pass = 0, beyond = 0;
    for (bool upper : {true, false}) {
        if (!upper && p.kind != Kind::BandPass && p.kind != Kind::BandStop) break;
        pass = std::max(pass, largestOver([](Real t) { return std::sin(kPi / 2 * t); }, 2000, upper));
        if (endX > 1)
            beyond = std::max(beyond, largestOver([&](Real t) { return std::pow(endX, t); }, 1000, upper));
    }
    std::vector<Real> blocking = blockingHz(candidate), more = blockingHz(exact);
    blocking.insert(blocking.end(), more.begin(), more.end());
    for (Real hz : blocking) {
        const Real x = variableOf(p, hz);
        const bool upper = hz > p.fc || (p.kind != Kind::BandPass && p.kind != Kind::BandStop);
        const Real top = largestOn([&](Real u) { return deviation(u, upper); }, x * (1 - 1e-4L), x * (1 + 1e-4L));
        if (x <= 1) pass = std::max(pass, top);
        else if (x <= endX) beyond = std::max(beyond, top);
    }
    return 10 * pass + beyond;
}

} // namespace dense
