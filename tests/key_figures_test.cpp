// The key figures against a brute-force measurement of the same ladder:
// the test's own long-double chain product sampled densely over the pass
// band (and in small steps beyond it), every sampled extreme narrowed by
// golden sections, the 3 dB point by bisection. Designs of every kind,
// response and termination, lossless and with constant-Q parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/band_variable.h"
#include "analysis/response.h"
#include "design/band_design.h"
#include "design/closed_form_design.h"
#include "design/engine_design.h"
#include "ladder_response.h"

namespace {

using ladder::FilterKind;
using response_check::Complex;
using Real = long double;

// The request sits beside the design because both measurements, the one under test and the brute
// force, must be asked about the same band and stop frequency.
struct Case {
    std::string name;
    ladder::Design design;
    analysis::FigureRequest request;
};

// Doubly terminated cases run from 50 into 75 ohms, so that the resistor ratio in the loss formula
// is not 1. Answers not set here keep their defaults, and callers change the side or the bandwidth
// afterwards.
DesignAnswers closedFormAnswers(int16_t n, float ripple, int16_t termination, int16_t type = LowPass) {
    DesignAnswers a;
    a.type = type;
    a.N = n;
    a.Am = ripple;
    a.termination = termination;
    a.RS = 50;
    a.RL = termination == Doubly ? 75 : 50;
    a.Fc = 1e6f;
    return a;
}

// The edge comes from the finished design's summary, not from the answers, and the bandwidth is 0
// because a low-pass or high-pass has none.
analysis::FigureRequest lowOrHighPass(const ladder::Design& d, double stopHz) {
    return {d.summary.filter, d.summary.fc, 0, stopHz};
}

// The centre frequency takes the place of the edge, so the loss at fcHz is the loss at the centre
// for these two kinds.
analysis::FigureRequest bandRequest(FilterKind filter, const ladder::Band& band, double stopHz) {
    return {filter, band.f0, band.bw, stopHz};
}

// Just the elliptic response gets a ripple and an attenuation; for the others these fields stay as
// they were constructed.
EngineAnswers engineAnswers(synthesis::Response response, int order, FilterKind filter = FilterKind::LowPass) {
    EngineAnswers e;
    e.filter = filter;
    e.request.response = response;
    e.request.order = order;
    if (response == synthesis::Response::Elliptic) {
        e.request.rippleDb = 0.1;
        e.request.attenuationDb = 40;
    }
    return e;
}

std::vector<Case> designs() {
    std::vector<Case> cases;
    // If the design function returns anything but a design, std::get throws and the test fails.
    // The request must be built before the design is moved into the list, since it reads the
    // design's summary.
    const auto closedForm = [&](const std::string& name, DesignAnswers a, double stopHz) {
        ladder::Design d = std::get<ladder::Design>(designClosedForm(a));
        const analysis::FigureRequest r = lowOrHighPass(d, stopHz);
        cases.push_back({name, std::move(d), r});
    };
    closedForm("butterworth lowpass 5 doubly", closedFormAnswers(5, 0, Doubly), 2e6);
    closedForm("chebyshev lowpass 12 doubly", closedFormAnswers(12, 0.25f, Doubly), 1.5e6);
    closedForm("chebyshev lowpass 8 doubly 3 dB ripple", closedFormAnswers(8, 3, Doubly), 1.5e6);
    closedForm("chebyshev highpass 7 doubly", closedFormAnswers(7, 0.5f, Doubly, HighPass), 0.5e6);
    DesignAnswers threeDb = closedFormAnswers(6, 1, Doubly);
    threeDb.bandwidth = Chebyshev3dBBw;
    closedForm("chebyshev lowpass 6 doubly 3 dB edge", threeDb, 2e6);
    closedForm("chebyshev lowpass 4 singly source", closedFormAnswers(4, 0.5f, Singly), 3e6);
    DesignAnswers atLoad = closedFormAnswers(5, 0.1f, Singly, HighPass);
    atLoad.side = Load;
    closedForm("chebyshev highpass 5 singly load", atLoad, 0.3e6);

    const auto engine = [&](const std::string& name, EngineAnswers e, double stopHz) {
        ladder::Design d = designWithEngine(e).design;
        const analysis::FigureRequest r = lowOrHighPass(d, stopHz);
        cases.push_back({name, std::move(d), r});
    };
    engine("bessel lowpass 6", engineAnswers(synthesis::Response::Bessel, 6), 3e6);
    engine("elliptic lowpass 7", engineAnswers(synthesis::Response::Elliptic, 7), 1.6e6);
    engine("elliptic highpass 6", engineAnswers(synthesis::Response::Elliptic, 6, FilterKind::HighPass), 0.6e6);
    EngineAnswers singly = engineAnswers(synthesis::Response::Elliptic, 5);
    singly.singly = true;
    engine("elliptic lowpass 5 singly", singly, 2e6);

    // The centre is the geometric mean of the edges: sqrt(9 MHz * 11 MHz) is about 9.95 MHz, while
    // the width is the plain difference, 2 MHz.
    const ladder::Band band{9e6, 11e6, std::sqrt(99e12), 2e6};
    for (FilterKind filter : {FilterKind::BandPass, FilterKind::BandStop}) {
        const bool pass = filter == FilterKind::BandPass;
        const std::string kind = pass ? "bandpass" : "bandstop";
        ladder::Design d = std::get<ladder::Design>(designBand(closedFormAnswers(6, 0.25f, Doubly), filter, band));
        // The stop frequency changes sides with the kind: 12 MHz lies outside the 9 to 11 MHz band
        // for the band-pass, 10.1 MHz lies inside it for the band-stop.
        cases.push_back({"chebyshev " + kind + " 6", std::move(d), bandRequest(filter, band, pass ? 12e6 : 10.1e6)});
        const EngineDesign e = designWithEngine(engineAnswers(synthesis::Response::Elliptic, 5));
        cases.push_back({"elliptic " + kind + " 5", bandDesignOf(e.design, e.normalised, filter, band),
                         bandRequest(filter, band, pass ? 12e6 : 10.05e6)});
    }
    return cases;
}

// The brute force: the loss and return loss from the test's chain product.
struct Measured {
    // Held by reference, so the ladder must outlive this object; in the test it belongs to the
    // case being looped over.
    const ladder::Ladder& ladder;
    response_check::Quality quality;

    // The ladder's transfer relative to what the ends pass without it (a
    // plain wire), or the transducer gain between two resistors.
    Real lossDb(double hz) const {
        // The floor of 1e-9 Hz keeps omega above zero, where a capacitor's impedance would be a
        // division by zero. The sign is dropped because the magnitude is the same at negative
        // frequencies.
        const Real omega = 2 * std::numbers::pi_v<Real> * std::max(std::fabs(hz), 1e-9);
        const Real t = std::abs(response_check::transfer(ladder, omega, quality));
        const auto& s = ladder.source;
        const auto& l = ladder.load;
        // The factor 4 RS / RL turns the squared voltage ratio into delivered over available
        // power. A plain wire between 50 and 50 ohms gives t = 1/2 and 0 dB; from 50 to 75 ohms t
        // = 0.6, the gain is 0.96 and the loss about 0.18 dB.
        if (s.isResistance() && l.isResistance())
            return -10 * std::log10(4 * static_cast<Real>(s.resistance) / l.resistance * t * t);
        return -20 * std::log10(t / response_check::transferAtDc(ladder));
    }
    // Full reflection gives 0 dB and a better match a larger figure, which is why the search below
    // looks for the smallest value.
    Real returnLossDb(double hz) const {
        const Real omega = 2 * std::numbers::pi_v<Real> * std::max(std::fabs(hz), 1e-9);
        return -20 * std::log10(std::abs(response_check::reflection(ladder, omega, quality)));
    }
};

// The largest of f on [a, b] (unimodal there), by golden sections.
template <typename F> Real largestOn(const F& f, Real a, Real b) {
    // The ratio, about 0.618, has a square equal to 1 minus itself, so one of the two inner points
    // can be reused after each cut and a step costs one new evaluation.
    const Real ratio = (std::sqrt(5.0L) - 1) / 2;
    Real c = b - ratio * (b - a), d = a + ratio * (b - a), fc = f(c), fd = f(d);
    while (b - a > 1e-13L) {
        if (fc > fd) {
            // The order matters: the old c and its value must move to d before c is computed
            // afresh.
            b = d, d = c, fd = fc;
            c = b - ratio * (b - a), fc = f(c);
        } else {
            a = c, c = d, fc = fd;
            d = a + ratio * (b - a), fd = f(d);
        }
    }
    // The inner points never reach the ends, so f(a) and f(b) are included for an extreme lying
    // exactly at the middle or the edge of the band.
    return std::max({fc, fd, f(a), f(b)});
}

// Samples x = sin(phi) from the middle of the band (0) to its edge (1), evenly in phi. This crowds
// points towards the edge, where ripples are narrowest: the step in x is about 3.9e-4 at the
// middle and 7.7e-8 at the edge. Sampled extremes are then refined between their neighbours.
analysis::KeyFigures bruteForce(const Measured& m, const analysis::FigureRequest& r) {
    constexpr int kGrid = 4000;
    const Real halfPi = std::numbers::pi_v<Real> / 2;
    const auto phiAt = [&](int i) { return halfPi * i / kGrid; };
    analysis::KeyFigures k;
    Real passMin = 1e9, largestPeak = -1e9, returnMin = 1e9;
    bool middleFalls[2] = {false, false}; // upper, lower
    for (bool upper : {true, false}) {
        // The upper branch runs first, so leaving the loop here skips just the lower one.
        if (!upper && !analysis::hasTwoBranches(r.filter)) break;
        const auto hz = [&](Real phi) { return analysis::frequencyAtVariable(r, std::sin(static_cast<double>(phi)), upper); };
        const auto loss = [&](Real phi) { return m.lossDb(hz(phi)); };
        const auto minusLoss = [&](Real phi) { return -m.lossDb(hz(phi)); };
        const auto minusReturn = [&](Real phi) { return -m.returnLossDb(hz(phi)); };
        std::vector<Real> l(kGrid + 1), rl(kGrid + 1);
        for (int i = 0; i <= kGrid; ++i) l[i] = loss(phiAt(i)), rl[i] = m.returnLossDb(hz(phiAt(i)));
        for (int i = 0; i <= kGrid; ++i) {
            const Real lo = phiAt(std::max(i - 1, 0)), hi = phiAt(std::min(i + 1, kGrid));
            const bool first = i == 0, last = i == kGrid;
            // Minima are found by maximising the negated loss and negating the result. Comparing
            // with <= lets flat stretches count as candidates, and the first and last tests keep
            // the neighbours within the vectors.
            if ((first || l[i] <= l[i - 1]) && (last || l[i] <= l[i + 1])) passMin = std::min(passMin, -largestOn(minusLoss, lo, hi));
            if ((first || rl[i] <= rl[i - 1]) && (last || rl[i] <= rl[i + 1]))
                returnMin = std::min(returnMin, -largestOn(minusReturn, lo, hi));
            // The band edge is never taken as a peak, because a loss still rising there is the
            // start of the roll-off and not ripple. The middle does count when the loss falls away
            // from it, as at zero frequency in an even-order Chebyshev low-pass.
            if (last || !((first || l[i] >= l[i - 1]) && l[i] >= l[i + 1])) continue;
            // A band-pass's centre joins its branches: a peak only if the
            // loss falls away on both sides.
            if (first && r.filter == FilterKind::BandPass) middleFalls[upper ? 0 : 1] = true;
            else largestPeak = std::max(largestPeak, largestOn(loss, lo, hi));
        }
    }
    if (middleFalls[0] && middleFalls[1]) largestPeak = std::max(largestPeak, m.lossDb(r.fcHz));
    // A response without an inner peak leaves largestPeak at -1e9 and gets exactly 0, as do
    // differences of at most 1e-9 dB, which are rounding.
    k.rippleDb = static_cast<double>(largestPeak > passMin + 1e-9L ? largestPeak - passMin : 0);
    k.minReturnLossDb = static_cast<double>(returnMin);
    // The first crossing of the 3.01 dB level from the middle outwards:
    // the grid in the band, 0.1 % steps beyond it.
    const bool upper = r.filter != FilterKind::BandStop;
    // The level is measured from the least loss in the band, not from 0 dB, so lossy parts do not
    // shift it: a minimum of 1.2 dB puts it at 4.21 dB.
    const Real level = passMin + 3.01L;
    const auto lossAtX = [&](Real x) { return m.lossDb(analysis::frequencyAtVariable(r, static_cast<double>(x), upper)); };
    Real below = 0;
    // At i = kGrid x is 1, and the next step is 1.001, so the two ranges join without a gap. The
    // 20000 outer steps reach about 4.8e8 times the edge; without a crossing f3dbHz is left unset.
    for (int i = 1; i <= kGrid + 20000; ++i) {
        const Real x = i <= kGrid ? std::sin(phiAt(i)) : std::pow(1.001L, i - kGrid);
        if (lossAtX(x) < level) {
            below = x;
            continue;
        }
        // The bisection keeps a below the level and b at or above it, down to a width of a few
        // double-precision steps, which is as fine as the frequency mapping's argument can
        // resolve.
        Real a = below, b = x;
        while (b - a > 1e-15L * b) (lossAtX((a + b) / 2) >= level ? b : a) = (a + b) / 2;
        k.f3dbHz = analysis::frequencyAtVariable(r, static_cast<double>((a + b) / 2), upper);
        break;
    }
    k.lossAtFcDb = static_cast<double>(m.lossDb(r.fcHz));
    if (r.stopHz) k.attenuationAtStopDb = static_cast<double>(m.lossDb(*r.stopHz));
    if (r.filter == FilterKind::LowPass || r.filter == FilterKind::BandPass) {
        // -d(phase)/dw by a central difference at the middle of the band.
        const Real f = analysis::frequencyAtVariable(r, 0, true), h = std::max(f * 1e-7L, 1e-3L);
        // This is the constant 2 pi, not an angular frequency; it is multiplied by the frequencies
        // below.
        const Real w = 2 * std::numbers::pi_v<Real>;
        // The phase difference is taken as the angle of a quotient, since subtracting two separate
        // angles could jump by a full turn.
        const Complex ratio = response_check::transfer(m.ladder, w * (f + h), m.quality) /
                              response_check::transfer(m.ladder, w * std::max(f - h, 0.0L), m.quality);
        // The divisor is the spacing really used. In a low-pass f is 0 and the lower point is held
        // at 0, so it is 0.001 Hz and not twice that; for the band-pass h is about 1 Hz.
        k.delayAtCentreS = static_cast<double>(-std::arg(ratio) / (w * (f + h - std::max(f - h, 0.0L))));
    }
    return k;
}

} // namespace

TEST(KeyFigures, AgreeWithABruteForceMeasurementOfEveryKindOfLadder) {
    // A Q of 0 stands for lossless parts; the last pair gives inductors and capacitors different
    // losses, so exchanging the two would show.
    const analysis::PartLosses qualities[] = {{0, 0}, {50, 50}, {30, 200}};
    for (const Case& c : designs()) {
        for (const analysis::PartLosses& q : qualities) {
            for (size_t v = 0; v < c.design.variants.size(); ++v) {
                const ladder::Ladder& l = c.design.variants[v];
                SCOPED_TRACE(c.name + ", variant " + std::to_string(v + 1) + ", Q " + std::to_string(q.inductorQ) +
                             " and " + std::to_string(q.capacitorQ));
                const analysis::KeyFigures got = analysis::keyFigures(l, c.request, q);
                const analysis::KeyFigures want = bruteForce({l, {q.inductorQ, q.capacitorQ}}, c.request);
                // A transmission zero hit exactly is the largest loss shown;
                // the brute force meets it as a rounding far below.
                if (want.lossAtFcDb > 300) {
                    EXPECT_GT(got.lossAtFcDb, 300);
                } else {
                    EXPECT_NEAR(got.lossAtFcDb, want.lossAtFcDb, 1e-9);
                }
                EXPECT_NEAR(got.rippleDb, want.rippleDb, 1e-9);
                EXPECT_NEAR(got.minReturnLossDb, want.minReturnLossDb, 1e-9);
                EXPECT_NEAR(got.f3dbHz, want.f3dbHz, 1e-9 * want.f3dbHz);
                // Stops here if the figure is absent, because the next line dereferences it. The
                // expected one is present since all the cases give a stop frequency.
                ASSERT_TRUE(got.attenuationAtStopDb.has_value());
                EXPECT_NEAR(*got.attenuationAtStopDb, *want.attenuationAtStopDb, 1e-9);
                // The tolerance is relative and looser than the others because the expected delay
                // is a finite difference, with truncation and rounding errors of its own.
                EXPECT_NEAR(got.delayAtCentreS, want.delayAtCentreS, 1e-6 * std::fabs(want.delayAtCentreS));
            }
        }
    }
}

// Parts of zero value, a resonator exactly at the middle of the band, a
// shunt short and ideal ends: every figure stays a finite number.
TEST(KeyFigures, StayFiniteOnDegenerateLadders) {
    using namespace ladder;
    // 1 uH and 1 nF give LC = 1e-15, so the resonance is about 5.03 MHz. The requests reuse that
    // exact value as edge, centre or stop frequency.
    const Network l1 = Network::part(PartKind::Inductor, 1e-6), c1 = Network::part(PartKind::Capacitor, 1e-9);
    const double resonance = 1 / (2 * std::numbers::pi * std::sqrt(1e-15));
    Ladder resonant;
    resonant.source = End::resistor(50);
    resonant.load = End::resistor(50);
    resonant.arms.push_back({"1", Placement::Series, Network::combination(Network::Form::Parallel, {l1, l1})});
    // At resonance the two reactances cancel and this shunt arm becomes a short, so nothing
    // reaches the load.
    resonant.arms.push_back({"2", Placement::Shunt, Network::combination(Network::Form::Series, {l1, c1})});
    Ladder zeros = resonant;
    // A series capacitor of zero value is an open circuit and the shunt inductor after it a short,
    // so this ladder passes nothing at any frequency.
    zeros.arms.push_back({"C3", Placement::Series, Network::part(PartKind::Capacitor, 0)});
    zeros.arms.push_back({"L4", Placement::Shunt, Network::part(PartKind::Inductor, 0)});
    Ladder idealEnds = resonant;
    // With a current source and an open load there is no resistance at either end, so the loss
    // cannot be a ratio of powers.
    idealEnds.source = End::ideal(End::Kind::IdealCurrent);
    idealEnds.load = End::ideal(End::Kind::Open);
    const analysis::FigureRequest requests[] = {{FilterKind::LowPass, resonance, 0, 2 * resonance},
                                                {FilterKind::BandPass, resonance, resonance / 10, resonance / 2},
                                                {FilterKind::BandStop, resonance, resonance / 10, resonance}};
    for (const Ladder& l : {resonant, zeros, idealEnds})
        for (const analysis::FigureRequest& r : requests)
            for (const analysis::PartLosses& q : {analysis::PartLosses{}, analysis::PartLosses{20, 20}}) {
                // The values themselves are not compared here, since losses may be unbounded in
                // theory; the test asks just that no infinity or NaN comes out.
                const analysis::KeyFigures k = analysis::keyFigures(l, r, q);
                for (double figure : {k.lossAtFcDb, k.f3dbHz, k.rippleDb, k.minReturnLossDb, *k.attenuationAtStopDb,
                                      k.delayAtCentreS})
                    EXPECT_TRUE(std::isfinite(figure));
            }
}
