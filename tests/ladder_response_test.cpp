// The response engine on the command's own designs, against the ideal
// Butterworth and Chebyshev responses from first principles; its group
// delay against the slope of its phase; its figures; and its outputs at
// the frequencies where a naive chain product divides by zero.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/response.h"
#include "design/band_design.h"
#include "design/closed_form_design.h"
#include "design/engine_design.h"

namespace {

using analysis::ladderResponse;

struct Case {
    const char* name;
    int16_t type;
    int16_t order;
    float rippleDb;
    int16_t termination;
    int16_t side;
};

ladder::Design designOf(const Case& c) {
    DesignAnswers a;
    a.type = c.type;
    a.N = c.order;
    a.Am = c.rippleDb;
    a.termination = c.termination;
    a.side = c.side;
    a.RS = a.RL = a.resistance = 50;
    a.Fc = 1e6f;
    auto outcome = designClosedForm(a);
    return std::get<ladder::Design>(outcome);
}

// The ideal loss in dB at f for a cut-off of 1 MHz: 1 + (eps T_N(w))^2,
// with T_N(w) = w^N and eps = 1 for Butterworth. A singly terminated
// ladder passes at 0 Hz (infinity for a high-pass) exactly what the ideal
// end would take without it, so an even-order Chebyshev one is referred
// to its loss there and peaks the ripple above 0 dB.
double idealLossDb(const Case& c, double f) {
    const long double w = c.type == LowPass ? f / 1e6 : 1e6 / f;
    long double t = std::pow(w, static_cast<long double>(c.order)), epsilon = 1, reference = 0;
    if (c.rippleDb > 0) {
        epsilon = std::sqrt(std::pow(10.0L, c.rippleDb / 10.0L) - 1);
        t = w <= 1 ? std::cos(c.order * std::acos(w)) : std::cosh(c.order * std::acosh(w));
        if (c.termination == Singly && c.order % 2 == 0) reference = c.rippleDb;
    }
    return static_cast<double>(10 * std::log10(1 + epsilon * epsilon * t * t) - reference);
}

const Case kCases[] = {
    {"butterworth_lowpass_doubly_5", LowPass, 5, 0, Doubly, Source},
    {"butterworth_highpass_doubly_8", HighPass, 8, 0, Doubly, Source},
    {"chebyshev_lowpass_doubly_7", LowPass, 7, 0.5f, Doubly, Source},
    {"chebyshev_highpass_doubly_3", HighPass, 3, 1, Doubly, Source},
    {"butterworth_lowpass_singly_source_4", LowPass, 4, 0, Singly, Source},
    {"chebyshev_lowpass_singly_load_6", LowPass, 6, 0.25f, Singly, Load},
    {"chebyshev_highpass_singly_source_12", HighPass, 12, 0.1f, Singly, Source},
};

class IdealResponse : public testing::TestWithParam<Case> {};

TEST_P(IdealResponse, BothVariantsFollowTheIdealLossAndTheirPhaseSlope) {
    const Case& c = GetParam();
    const ladder::Design d = designOf(c);
    std::vector<double> frequencies;
    for (int i = 0; i <= 60; ++i) frequencies.push_back(1e6 * std::pow(10.0, (i - 30) / 30.0));
    for (const ladder::Ladder& l : d.variants) {
        const auto points = ladderResponse(l, frequencies);
        for (const auto& p : points) {
            // Far in the stop band the float values of the parts show.
            const double ideal = idealLossDb(c, p.frequencyHz);
            EXPECT_NEAR(p.lossDb, ideal, 1e-4 + 1e-6 * std::fabs(ideal)) << p.frequencyHz;
            EXPECT_EQ(analysis::ladderLossDb(l, p.frequencyHz), p.lossDb);
        }
        // The analytic delay against a central difference of the phase.
        for (double f : {3e5, 9.5e5, 1.2e6, 4e6}) {
            const double h = f * 1e-6;
            const auto near = ladderResponse(l, {f - h, f, f + h});
            double turn = near[2].phaseDeg - near[0].phaseDeg;
            if (turn > 180) turn -= 360;
            if (turn < -180) turn += 360;
            const double slope = -turn * std::numbers::pi / 180 / (2 * std::numbers::pi * 2 * h);
            EXPECT_NEAR(near[1].groupDelayS, slope, 1e-5 * std::fabs(slope)) << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, IdealResponse, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ResponseEngine, DoublyTerminatedIsLosslessAndReciprocal) {
    const ladder::Design d = designOf(kCases[2]);
    for (const auto& p : ladderResponse(d.variants[0], {1e5, 8e5, 1e6, 3e6})) {
        EXPECT_NEAR(std::norm(p.s11) + std::norm(p.s21), 1, 1e-12);
        EXPECT_NEAR(std::norm(p.s22) + std::norm(p.s12), 1, 1e-12);
        EXPECT_EQ(p.s12, p.s21);
    }
}

TEST(ResponseEngine, LossyPartsAddLossAndLowerTheReturnLoss) {
    const ladder::Design d = designOf(kCases[0]);
    const ladder::Ladder& l = d.variants[0];
    for (double f : {1e5, 5e5, 1e6}) {
        const double lossless = analysis::ladderLossDb(l, f);
        const double lossy = analysis::ladderLossDb(l, f, {50, 50});
        EXPECT_GT(lossy, lossless + 1e-3) << f;
        EXPECT_GT(lossy, analysis::ladderLossDb(l, f, {50, 0})) << f;
    }
}

TEST(KeyFigures, MeasuredOnTheLadder) {
    // Butterworth: 3.01 dB at Fc, no ripple, Fc as the 3 dB point.
    const ladder::Design butterworth = designOf(kCases[0]);
    analysis::FigureRequest request{ladder::FilterKind::LowPass, 1e6, 0, 5e6};
    analysis::KeyFigures k = analysis::keyFigures(butterworth.variants[0], request);
    EXPECT_NEAR(k.lossAtFcDb, 10 * std::log10(2.0), 1e-5);
    EXPECT_NEAR(k.f3dbHz, 1e6 * std::pow((std::pow(10.0, 0.301) - 1), 0.1), 5);
    EXPECT_NEAR(k.rippleDb, 0, 1e-6);
    ASSERT_TRUE(k.attenuationAtStopDb);
    EXPECT_NEAR(*k.attenuationAtStopDb, idealLossDb(kCases[0], 5e6), 1e-4);

    // Chebyshev 0.5 dB, N=7: the ripple and the smallest return loss of
    // the ripple, Fc at the ripple edge, in both directions of a high-pass.
    for (const Case& c : {kCases[2], kCases[3]}) {
        const ladder::Design chebyshev = designOf(c);
        request = {c.type == LowPass ? ladder::FilterKind::LowPass : ladder::FilterKind::HighPass, 1e6, 0, {}};
        k = analysis::keyFigures(chebyshev.variants[1], request);
        EXPECT_NEAR(k.rippleDb, c.rippleDb, 1e-5) << c.name;
        EXPECT_NEAR(k.lossAtFcDb, c.rippleDb, 1e-5) << c.name;
        const double returnLoss = -10 * std::log10(1 - std::pow(10, -c.rippleDb / 10));
        EXPECT_NEAR(k.minReturnLossDb, returnLoss, 1e-4) << c.name;
        EXPECT_FALSE(k.attenuationAtStopDb);
        // The 3.01 dB point from the ideal response, beyond the edge.
        const double epsilon = std::sqrt(std::pow(10.0, c.rippleDb / 10) - 1);
        const double w3 = std::cosh(std::acosh(std::sqrt(std::pow(10.0, 0.301) - 1) / epsilon) / c.order);
        EXPECT_NEAR(k.f3dbHz, c.type == LowPass ? 1e6 * w3 : 1e6 / w3, 20) << c.name;
    }

    // Lossy parts raise the loss at Fc.
    const analysis::KeyFigures lossy =
        analysis::keyFigures(butterworth.variants[0], {ladder::FilterKind::LowPass, 1e6, 0, {}}, {30, 30});
    EXPECT_GT(lossy.lossAtFcDb, 3.2);
}

bool finite(const analysis::ResponsePoint& p) {
    for (std::complex<double> s : {p.s11, p.s21, p.s12, p.s22})
        if (!std::isfinite(s.real()) || !std::isfinite(s.imag())) return false;
    return std::isfinite(p.lossDb) && std::isfinite(p.returnLossDb) && std::isfinite(p.phaseDeg) &&
           std::isfinite(p.groupDelayS);
}

TEST(ResponseEngine, NoInfinityOrNanAtZerosPolesAndExtremes) {
    using namespace ladder;
    const Network l1 = Network::part(PartKind::Inductor, 1e-6), c1 = Network::part(PartKind::Capacitor, 1e-9);
    Ladder l;
    l.source = End::resistor(50);
    l.load = End::resistor(50);
    // Two parallel inductors in series (0/0 at 0 Hz done naively), a zero
    // capacitor in series (no transmission at all), a shunt short.
    l.arms.push_back({"1", Placement::Series, Network::combination(Network::Form::Parallel, {l1, l1})});
    l.arms.push_back({"2", Placement::Shunt, Network::combination(Network::Form::Series, {l1, c1})});
    for (const auto& p : ladderResponse(l, {0, 1 / (2 * std::numbers::pi * std::sqrt(1e-15)), 1e300, -5}))
        EXPECT_TRUE(finite(p)) << p.frequencyHz;
    l.arms.push_back({"C3", Placement::Series, Network::part(PartKind::Capacitor, 0)});
    l.arms.push_back({"L4", Placement::Shunt, Network::part(PartKind::Inductor, 0)});
    for (const auto& p : ladderResponse(l, {0, 1e3, 1e9}, {10, 10})) {
        EXPECT_TRUE(finite(p)) << p.frequencyHz;
        EXPECT_EQ(p.lossDb, analysis::kMaxLossDb);
    }
    l.load = End::ideal(End::Kind::Short);
    for (const auto& p : ladderResponse(l, {0, 1e3})) EXPECT_TRUE(finite(p));
}


// The search probe's real arithmetic (lossless), its sums of parts and its
// frequencies side by side against the full response's ratio form: plain
// parts, resonator arms, combinations of combinations, parts of value 0
// and ideal ends, at 0 Hz, at exact resonances and far outside the band.
TEST(ResponseEngine, SearchProbeGivesTheFullResponsesPowers) {
    using namespace ladder;
    std::vector<Ladder> ladders;
    ladders.push_back(designOf(kCases[2]).variants[0]);
    ladders.push_back(designOf(kCases[5]).variants[1]); // singly terminated, a short or an open end
    const Band band{9e6, 11e6, std::sqrt(99e12), 2e6};
    DesignAnswers a;
    a.N = 5;
    a.Am = 0.5f;
    ladders.push_back(std::get<Design>(designBand(a, FilterKind::BandStop, band)).variants[0]);
    EngineAnswers e;
    e.request.response = synthesis::Response::Elliptic;
    e.request.order = 5;
    e.request.rippleDb = 0.1;
    e.request.attenuationDb = 50;
    const EngineDesign elliptic = designWithEngine(e);
    ladders.push_back(bandDesignOf(elliptic.design, elliptic.normalised, FilterKind::BandPass, band).variants[1]);
    Ladder odd = ladders[0];
    odd.arms.push_back({"C9", Placement::Series, Network::part(PartKind::Capacitor, 0)});
    odd.source = End::ideal(End::Kind::IdealCurrent);
    ladders.push_back(odd);
    Ladder voltage = ladders[0];
    voltage.source = End::ideal(End::Kind::IdealVoltage);
    ladders.push_back(voltage);

    const double resonance = std::sqrt(99e12);
    const std::vector<double> hz{0, 1e3, 3e5, 1e6, 1.3e6, 9e6, resonance, 10.5e6, 1e9, 1e15};
    for (size_t n = 0; n < ladders.size(); ++n) {
        for (const analysis::PartLosses& q : {analysis::PartLosses{}, analysis::PartLosses{40, 0}, analysis::PartLosses{25, 300}}) {
            const analysis::ResponseProbe probe(ladders[n], q);
            const std::vector<analysis::ResponsePoint> full = ladderResponse(ladders[n], hz, q);
            std::vector<analysis::PowerRatios> sideBySide(hz.size());
            probe.at(hz.data(), sideBySide.data(), hz.size());
            for (size_t i = 0; i < hz.size(); ++i) {
                SCOPED_TRACE("ladder " + std::to_string(n) + " at " + std::to_string(hz[i]) + " Hz, Q " +
                             std::to_string(q.inductorQ) + " and " + std::to_string(q.capacitorQ));
                const analysis::PowerRatios one = probe.at(hz[i]);
                EXPECT_EQ(one.transmitted, sideBySide[i].transmitted);
                EXPECT_EQ(one.reflected, sideBySide[i].reflected);
                // The resistive end's reflection, as returnLossDb takes it.
                const auto& l = ladders[n];
                const double reflected = l.source.isResistance() || !l.load.isResistance() ? std::norm(full[i].s11)
                                                                                           : std::norm(full[i].s22);
                EXPECT_NEAR(one.transmitted, std::norm(full[i].s21), 1e-11 * std::max(std::norm(full[i].s21), 1e-30));
                EXPECT_NEAR(one.reflected, reflected, 1e-11);
                EXPECT_NEAR(analysis::powerRatioDb(one.transmitted), full[i].lossDb, 1e-9);
            }
        }
    }
}

} // namespace
