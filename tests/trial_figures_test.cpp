// The quick measurement of the Monte Carlo trials against the engine's own
// key figures, on designs of every kind of termination and on ladders
// scattered by their tolerances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "analysis/response.h"
#include "analysis/tolerance.h"
#include "analysis/trial_figures.h"
#include "band_ladder.h"
#include "design/closed_form_design.h"

using namespace analysis;

namespace {

// Checks trialFigures against keyFigures on closed-form designs and on two order-8 band ladders,
// each as designed and after PartScatter has moved its parts. A further test runs trialFigures
// inside runMonteCarlo and compares the medians of two run lengths. The last holds a long-lived
// TrialMeter to bit equality with fresh trialFigures calls. PartScatter hands back a reference to
// its ladder, so a trial has to be measured, or copied, before the next scatter call.
ladder::Design closedForm(DesignAnswers a) {
    auto outcome = designClosedForm(a);
    return std::get<ladder::Design>(outcome);
}

// The corner frequency is fixed at 1 MHz for these designs, and the stop frequencies chosen in the
// tests below rely on that.
DesignAnswers answers(int16_t type, int16_t n, float ripple, int16_t termination, float rl = 50,
                      int16_t edge = ChebyshevRippleBw) {
    DesignAnswers a;
    a.type = type;
    a.N = n;
    a.Am = ripple;
    a.termination = termination;
    a.RL = rl;
    a.bandwidth = edge;
    a.Fc = 1e6f;
    return a;
}

// Loss at the corner and stop attenuation must agree to 1e-9 dB, while ripple, return loss and the
// 3 dB frequency get wider margins.
void expectClose(const KeyFigures& quick, const KeyFigures& full) {
    EXPECT_NEAR(quick.lossAtFcDb, full.lossAtFcDb, 1e-9);
    EXPECT_NEAR(quick.rippleDb, full.rippleDb, 2e-3);
    // The margin grows with the figure once it passes 10 dB: at 8 dB it is 0.002 dB, at 25 dB it
    // is 0.005 dB.
    EXPECT_NEAR(quick.minReturnLossDb, full.minReturnLossDb, 2e-3 * std::max(1.0, full.minReturnLossDb / 10));
    EXPECT_NEAR(quick.f3dbHz, full.f3dbHz, 1e-5 * full.f3dbHz);
    // Both sides must have the optional figure or both lack it; the assertion leaves this helper
    // on a mismatch, so the dereferences below never meet an empty optional.
    ASSERT_EQ(quick.attenuationAtStopDb.has_value(), full.attenuationAtStopDb.has_value());
    if (full.attenuationAtStopDb) {
        EXPECT_NEAR(*quick.attenuationAtStopDb, *full.attenuationAtStopDb, 1e-9);
    }
}

} // namespace

TEST(TrialFigures, AgreeWithTheKeyFiguresOnDesignsAndScatteredLadders) {
    const DesignAnswers cases[] = {
        answers(LowPass, 7, 0.5f, Doubly),
        answers(LowPass, 5, 0, Doubly),
        answers(HighPass, 6, 0.1f, Doubly, 75),
        answers(LowPass, 4, 1.0f, Doubly, 50, Chebyshev3dBBw),
        answers(LowPass, 12, 0.01f, Doubly),
        answers(LowPass, 5, 0.5f, Singly),
        answers(HighPass, 3, 0, Singly),
    };
    for (const DesignAnswers& a : cases) {
        const ladder::Design d = closedForm(a);
        for (const ladder::Ladder& l : d.variants) {
            // The comparisons fail inside a shared helper, so the trace is what tells which design
            // was being measured.
            SCOPED_TRACE("type " + std::to_string(a.type) + " order " + std::to_string(a.N) + " ripple " +
                         std::to_string(a.Am) + " termination " + std::to_string(a.termination));
            FigureRequest r;
            r.filter = l.filter;
            r.fcHz = d.summary.fc;
            // With the corner at 1 MHz, both choices lie in the stopband: 2.5 times the corner for
            // a low-pass, 0.4 times for a high-pass.
            r.stopHz = a.type == LowPass ? 2.5e6 : 0.4e6;
            expectClose(trialFigures(l, r), keyFigures(l, r));
            expectClose(trialFigures(l, r, {60, 200}), keyFigures(l, r, {60, 200}));
            PartScatter scatter(l, Tolerances{0.05, 0.05});
            for (uint64_t t = 0; t < 4; ++t) {
                const ladder::Ladder& trial = scatter.scatter(9, t);
                expectClose(trialFigures(trial, r), keyFigures(trial, r));
            }
        }
    }
}

TEST(TrialFigures, AgreeWithTheKeyFiguresOnBothBranchesOfABand) {
    for (ladder::FilterKind filter : {ladder::FilterKind::BandPass, ladder::FilterKind::BandStop}) {
        const ladder::Ladder band = butterworthBandOrder8(filter);
        FigureRequest r;
        r.filter = filter;
        r.fcHz = 10e6;
        r.bandwidthHz = 2e6;
        // The band is about 2 MHz wide around 10 MHz, so 13 MHz lies outside what a band-pass lets
        // through, and 10.2 MHz lies inside what a band-stop rejects.
        r.stopHz = filter == ladder::FilterKind::BandPass ? 13e6 : 10.2e6;
        expectClose(trialFigures(band, r), keyFigures(band, r));
        PartScatter scatter(band, Tolerances{0.02, 0.02});
        for (uint64_t t = 0; t < 3; ++t) {
            const ladder::Ladder& trial = scatter.scatter(3, t);
            expectClose(trialFigures(trial, r), keyFigures(trial, r));
        }
    }
}

// The median ripple of an order-7 Chebyshev ladder with 1 % parts agrees to
// two digits between 10^4 and 10^5 trials (different trials: the first
// 10^4 of one seed, all 10^5 of another).
TEST(TrialFigures, MonteCarloMedianRippleConverges) {
    const ladder::Design d = closedForm(answers(LowPass, 7, 0.1f, Doubly));
    FigureRequest r;
    r.filter = d.variants[0].filter;
    r.fcHz = d.summary.fc;
    const auto medianRipple = [&](uint64_t trials, uint64_t seed) {
        MonteCarloRequest mc;
        mc.tolerances = {0.01, 0.01};
        mc.trials = trials;
        mc.seed = seed;
        // hardware_concurrency may return 0 when the count is unknown; the outer max turns that
        // into one thread, and the inner min caps the run at eight.
        mc.threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
        mc.figureCount = 1;
        mc.evaluate = [&](const ladder::Ladder& l, double* f) { f[0] = trialFigures(l, r).rippleDb; };
        // The first index picks the only figure, the second the median, which sits between the 1 %
        // and 99 % points.
        return runMonteCarlo(d.variants[0], mc).percentiles[0][1];
    };
    const double few = medianRipple(10000, 1), many = medianRipple(100000, 2);
    // A ratio within 0.005 of 1 means half a percent: 0.2000 against 0.2010 dB passes, 0.2000
    // against 0.2020 dB does not.
    EXPECT_NEAR(few / many, 1, 0.005) << few << " " << many;
    std::printf("median ripple: %.6f dB (10^4 trials), %.6f dB (10^5 trials)\n", few, many);
    EXPECT_GT(many, 0.05); // the tolerances do move the ripple
}

namespace {

// Compares representations, so unlike == it tells 0.0 from -0.0 and accepts a NaN with the same
// bits.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expectIdentical(const KeyFigures& a, const KeyFigures& b) {
    EXPECT_TRUE(sameBits(a.lossAtFcDb, b.lossAtFcDb));
    EXPECT_TRUE(sameBits(a.f3dbHz, b.f3dbHz));
    EXPECT_TRUE(sameBits(a.rippleDb, b.rippleDb));
    EXPECT_TRUE(sameBits(a.minReturnLossDb, b.minReturnLossDb));
    ASSERT_EQ(a.attenuationAtStopDb.has_value(), b.attenuationAtStopDb.has_value());
    if (a.attenuationAtStopDb) {
        EXPECT_TRUE(sameBits(*a.attenuationAtStopDb, *b.attenuationAtStopDb));
    }
}

} // namespace

// A meter kept across trials (its ladder changed in place, as a Monte Carlo
// thread does it) measures each trial exactly as a fresh measurement of a
// copy of that trial's ladder; lossless and lossy, a low-pass, a band-pass
// and a band-stop, singly and doubly terminated.
TEST(TrialFigures, AMeterKeptAcrossTrialsMeasuresEachTrialAsAFreshOne) {
    // Holds its ladder by value, because the design it is taken from ends with each pass of the
    // loop that fills the list.
    struct Case {
        ladder::Ladder ladder;
        FigureRequest request;
    };
    std::vector<Case> cases;
    for (const DesignAnswers& a : {answers(LowPass, 7, 0.1f, Doubly), answers(LowPass, 5, 0.5f, Singly)}) {
        const ladder::Design d = closedForm(a);
        FigureRequest r;
        r.filter = d.variants[0].filter;
        r.fcHz = d.summary.fc;
        r.stopHz = 2.5e6;
        cases.push_back({d.variants[0], r});
    }
    for (ladder::FilterKind filter : {ladder::FilterKind::BandPass, ladder::FilterKind::BandStop}) {
        FigureRequest r;
        r.filter = filter;
        r.fcHz = 10e6;
        r.bandwidthHz = 2e6;
        cases.push_back({butterworthBandOrder8(filter), r});
    }
    for (const Case& c : cases) {
        for (const PartLosses& losses : {PartLosses{}, PartLosses{60, 200}}) {
            const TrialSamples samples(c.request, losses);
            PartScatter scatter(c.ladder, Tolerances{0.05, 0.05});
            // The meter is bound to the scatter's own ladder and is never handed a trial, so
            // samples and scatter are declared first and outlive it.
            TrialMeter meter(samples, scatter.ladder());
            for (uint64_t t = 0; t < 6; ++t) {
                // scatter must run before measure, which then reads the new part values in place.
                // The copy gives the fresh measurement a ladder object of its own, apart from the
                // one the meter watches.
                const ladder::Ladder copy = scatter.scatter(5, t);
                expectIdentical(meter.measure(), trialFigures(copy, c.request, losses));
            }
        }
    }
}
