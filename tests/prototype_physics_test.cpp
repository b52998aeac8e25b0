// The physical check of the prototypes: each computed prototype is built as
// a ladder and its transfer, found by chain matrices, is compared with the
// ideal Butterworth or Chebyshev response at many frequencies in and beyond
// the pass band. The ideal side is worked out here from the answers alone
// (resistances, ripple, order), not from the synthesis formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "design_steps.h"
#include "ladder_network.h"

namespace {

using steps::Answers;
using steps::Bench;

// The largest deviation a design may show relative to its ideal response.
// The stored 32-bit values (g, the power ratio, pi) set the floor: for the
// smallest ripple the power ratio 1 + epsilon^2 alone carries a relative
// error in epsilon^2 of about 3E-05. A wrong formula misses by percents.
constexpr long double kTolerance = 2e-4L;

constexpr float kRipples[] = {0.01f, 0.1f, 0.5f, 1.0f, 2.0f, 3.0f};

// RS, RL pairs: equal, unequal both ways, far apart, and nearly equal.
constexpr float kResistors[][2] = {{50, 50},   {50, 100},  {100, 50},     {50, 150},
                                   {300, 75},  {50, 1000}, {1000, 50},    {50, 50.0001f}};

std::vector<long double> frequencies() {
    std::vector<long double> w;
    for (int i = 0; i <= 100; ++i) w.push_back(i / 100.0L); // pass band
    for (int i = 1; i <= 60; ++i) w.push_back(1 + i / 20.0L); // transition, up to 4
    for (int i = 1; i <= 20; ++i) w.push_back(4 * std::pow(5.0L, i / 20.0L)); // stop band, up to 20
    return w;
}

// Ideal power transmission, relative to its pass-band peak, at w for a
// ripple-band edge at 1 rad/s.
long double idealShape(int n, float am, long double w) {
    if (am <= 0) return chain::butterworthGain(w, n);
    const long double eps = std::sqrt(std::pow(10.0L, am / 10.0L) - 1);
    return chain::chebyshevGain(w, n, eps);
}

// The frequency at which the ideal transmission is half its zero-frequency
// value, found by bisection on the shape itself: for ripples up to 3 dB it
// lies past the ripple band, where the shape falls steadily.
long double halfPowerFrequency(int n, float am) {
    const long double half = idealShape(n, am, 0) / 2;
    long double lo = 1, hi = 1000;
    EXPECT_GE(idealShape(n, am, lo), half) << "N=" << n << " Am=" << am;
    for (int i = 0; i < 200; ++i) {
        const long double mid = (lo + hi) / 2;
        (idealShape(n, am, mid) > half ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// An L-C ladder from the source: g(1) shunt capacitor or series inductor,
// then alternating.
chain::Network ladderOf(const DesignRecord& r, bool shuntFirst, long double load) {
    chain::Network net;
    net.source = 1;
    net.load = load;
    for (int k = 1; k <= r.N; ++k) {
        const bool shunt = shuntFirst == (k % 2 == 1);
        net.elements.push_back({!shunt, !shunt, static_cast<long double>(r.protoValue[k])});
    }
    return net;
}

struct Family {
    long double worst = 0;
    std::string worstCase;
    int designs = 0;
};

using Families = std::map<std::string, Family>;

std::string describe(const Answers& a) {
    std::ostringstream s;
    s << (a.termination == Doubly ? "doubly" : "singly") << " N=" << a.N << " Am=" << a.Am << " BW=" << a.bandwidth;
    if (a.termination == Doubly) s << " RS=" << a.RS << " RL=" << a.RL;
    return s.str();
}

void note(Families& families, const std::string& family, const Answers& a, long double deviation) {
    Family& f = families[family];
    ++f.designs;
    if (deviation > f.worst) {
        f.worst = deviation;
        f.worstCase = describe(a);
    }
}

// The largest relative deviation of a design's ladders from the ideal, and
// for a 3 dB band edge the check that 1 rad/s is exactly half the power at
// zero frequency. `gain(net, w)` is the measured transmission, `ideal(w)`
// the expected one, both on the same scale.
template <class Gain, class Ideal>
long double deviationOf(const std::vector<chain::Network>& nets, Gain gain, Ideal ideal, bool threeDb,
                        const std::string& what) {
    long double worst = 0;
    for (const chain::Network& net : nets) {
        for (long double w : frequencies()) {
            const long double expected = ideal(w);
            worst = std::max(worst, std::fabs(gain(net, w) - expected) / expected);
        }
        if (threeDb) {
            const long double halfRatio = gain(net, 1) / gain(net, 0);
            EXPECT_NEAR(halfRatio, 0.5L, 0.5L * kTolerance) << what << ": not 3 dB down at 1 rad/s";
            worst = std::max(worst, std::fabs(halfRatio - 0.5L) / 0.5L);
        }
    }
    return worst;
}

// The family name of a design, for the summary.
std::string familyOf(const Answers& a, bool replaced) {
    std::string name = a.termination == Doubly ? "doubly " : "singly ";
    if (a.Am <= 0) return name + "Butterworth";
    name += a.bandwidth == 2 ? "Chebyshev 3 dB BW" : "Chebyshev ripple BW";
    if (replaced) name += " (RL replaced)";
    return name;
}

void checkDoubly(Families& families, const Answers& a) {
    Bench b;
    const DesignRecord& r = b.run(a);
    const std::string what = describe(a);
    // The resistances the user ends up with, RL perhaps replaced.
    const bool replaced = r.RL != a.RL;
    const long double ratio = std::max<long double>(static_cast<long double>(r.RL) / r.RS,
                                                    static_cast<long double>(r.RS) / r.RL);
    EXPECT_NEAR(r.resistanceRatio, ratio, 1e-6L * ratio) << what;
    const long double zeroFrequency = 4 * ratio / ((1 + ratio) * (1 + ratio));
    long double peak = zeroFrequency;
    if (a.Am > 0 && a.N % 2 == 0) {
        // An even order starts in a ripple valley, the ripple below the peak.
        peak = zeroFrequency * std::pow(10.0L, a.Am / 10.0L);
        if (replaced) {
            EXPECT_NEAR(peak, 1, 1e-6L) << what << ": the replaced load is not the limit";
        } else {
            EXPECT_LE(peak, 1 + 1e-6L) << what << ": a peak above the available power";
        }
    }
    const bool threeDb = a.Am > 0 && a.bandwidth == 2;
    const long double scale = threeDb ? halfPowerFrequency(a.N, a.Am) : 1;
    // The shunt-capacitor ladder ends in 1 / ratio, its dual in ratio.
    const std::vector<chain::Network> nets = {ladderOf(r, true, 1 / ratio), ladderOf(r, false, ratio)};
    const long double deviation = deviationOf(
        nets, [](const chain::Network& net, long double w) { return chain::transducerGain(net, w); },
        [&](long double w) { return peak * idealShape(a.N, a.Am, w * scale); }, threeDb || a.Am <= 0, what);
    EXPECT_LT(deviation, kTolerance) << what;
    note(families, familyOf(a, replaced), a, deviation);
}

void checkSingly(Families& families, const Answers& a) {
    Bench b;
    const DesignRecord& r = b.run(a);
    const std::string what = describe(a);
    const bool threeDb = a.Am > 0 && a.bandwidth == 2;
    const long double scale = threeDb ? halfPowerFrequency(a.N, a.Am) : 1;
    // From a 1-ohm source into an open end, the last element a shunt
    // capacitor; its dual into a short, the last element a series inductor.
    const bool odd = a.N % 2 == 1;
    const std::vector<chain::Network> nets = {ladderOf(r, odd, chain::kInfinite), ladderOf(r, !odd, 0)};
    // Voltage (or current) transfer relative to zero frequency, where it is 1;
    // an even Chebyshev order starts in a valley.
    const long double zeroFrequency = idealShape(a.N, a.Am, 0);
    const long double deviation = deviationOf(
        nets,
        [](const chain::Network& net, long double w) { return std::norm(chain::transfer(net, w)); },
        [&](long double w) { return idealShape(a.N, a.Am, w * scale) / zeroFrequency; }, threeDb || a.Am <= 0,
        what);
    EXPECT_LT(deviation, kTolerance) << what;
    note(families, familyOf(a, false), a, deviation);
}

// The largest deviation of each family of designs, on the test's output
// and as a property of the test.
void report(const Families& families) {
    for (const auto& [name, f] : families) {
        std::ostringstream value;
        value << std::scientific << std::setprecision(2) << static_cast<double>(f.worst);
        std::cout << "largest relative deviation, " << name << ": " << value.str() << " over " << f.designs
                  << " designs (worst " << f.worstCase << ")\n";
        std::string key = "worst " + name;
        for (char& c : key) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        ::testing::Test::RecordProperty(key, value.str());
    }
}

} // namespace

TEST(PrototypePhysics, DoublyTerminatedLaddersHaveTheirResponse) {
    Families families;
    for (int16_t n = 1; n <= 12; ++n) {
        for (const auto& rr : kResistors) {
            checkDoubly(families, {n, 0, 1, Doubly, rr[0], rr[1]});
            checkDoubly(families, {n, -2.0f, 1, Doubly, rr[0], rr[1]});
            for (float am : kRipples) {
                checkDoubly(families, {n, am, 1, Doubly, rr[0], rr[1]});
                checkDoubly(families, {n, am, 2, Doubly, rr[0], rr[1]});
            }
        }
    }
    report(families);
}

TEST(PrototypePhysics, SinglyTerminatedLaddersHaveTheirResponse) {
    Families families;
    for (int16_t n = 1; n <= 12; ++n) {
        checkSingly(families, {n, 0, 1, Singly, 0, 0});
        for (float am : kRipples) {
            checkSingly(families, {n, am, 1, Singly, 0, 0});
            checkSingly(families, {n, am, 2, Singly, 0, 0});
        }
    }
    report(families);
}
