// The part-by-part frequency transformation on ladders with resonator arms
// (the shape of elliptic ladders), nested combinations and ideal ends: the
// transformed ladder's response, walked by the independent chain-matrix
// helper, is the normalised ladder's response at the transformed frequency.
#include <gtest/gtest.h>

#include <cmath>

#include "ladder/frequency_transform.h"
#include "nested_ladder.h"

namespace {

using ladder::FilterKind;
using ladder::Network;
using ladder::PartKind;
using ladder::Placement;

nested::Net netOf(const Network& n) {
    nested::Net result;
    if (n.isPart()) {
        result.form = n.kind == PartKind::Inductor ? "L" : "C";
        result.value = n.value;
        return result;
    }
    result.form = n.form == Network::Form::Series ? "series" : "parallel";
    for (const Network& part : n.parts) result.parts.push_back(netOf(part));
    return result;
}

long double endOf(const ladder::End& e) {
    switch (e.kind) {
    case ladder::End::Kind::Resistance: return e.resistance;
    case ladder::End::Kind::IdealVoltage:
    case ladder::End::Kind::Short: return 0;
    default: return nested::kInfinite;
    }
}

nested::Ladder walkable(const ladder::Ladder& l) {
    nested::Ladder result{endOf(l.source), {}, endOf(l.load)};
    for (const ladder::Arm& arm : l.arms) result.arms.push_back({arm.placement == Placement::Series, netOf(arm.network)});
    return result;
}

Network L(double g) { return Network::part(PartKind::Inductor, g); }
Network C(double g) { return Network::part(PartKind::Capacitor, g); }

// A 5th-order elliptic-shaped ladder between 1 ohm ends: shunt capacitors
// and series parallel resonators; its dual with shunt series resonators,
// one of them nested once more, ending in an open load.
ladder::Ladder ellipticShape() {
    ladder::Ladder l;
    l.source = ladder::End::resistor(1);
    l.load = ladder::End::resistor(1);
    l.arms = {{"", Placement::Shunt, C(0.98)},
              {"", Placement::Series, Network::combination(Network::Form::Parallel, {L(1.12), C(0.17)})},
              {"", Placement::Shunt, C(1.64)},
              {"", Placement::Series, Network::combination(Network::Form::Parallel, {L(0.96), C(0.47)})},
              {"", Placement::Shunt, C(0.81)}};
    return l;
}

ladder::Ladder dualShape() {
    ladder::Ladder l;
    l.source = ladder::End::resistor(1);
    l.load = ladder::End::ideal(ladder::End::Kind::Open);
    const Network nested = Network::combination(
        Network::Form::Parallel, {L(0.4), Network::combination(Network::Form::Series, {L(0.3), C(2.2)})});
    l.arms = {{"", Placement::Series, L(0.7)},
              {"", Placement::Shunt, Network::combination(Network::Form::Series, {L(0.25), C(1.3)})},
              {"", Placement::Series, nested},
              {"", Placement::Shunt, C(0.9)}};
    return l;
}

TEST(FrequencyTransform, ResonatorLaddersKeepTheirResponseAtTheTransformedFrequency) {
    const double ohms = 75;
    struct Case {
        ladder::FrequencyPlan plan;
        double (*normalisedFrequency)(double f); // rad/s of the normalised ladder
    };
    const double fc = 2e5, f0 = 1e6, bw = 3e5;
    static const double kF0 = f0, kBw = bw, kFc = fc;
    const std::vector<Case> cases = {
        {{FilterKind::LowPass, fc, 0, 0}, [](double f) { return f / kFc; }},
        {{FilterKind::HighPass, fc, 0, 0}, [](double f) { return kFc / f; }},
        {{FilterKind::BandPass, 0, f0, bw}, [](double f) { return std::fabs(f / kF0 - kF0 / f) * kF0 / kBw; }},
        {{FilterKind::BandStop, 0, f0, bw}, [](double f) { return 1 / (std::fabs(f / kF0 - kF0 / f) * kF0 / kBw); }},
    };
    for (const ladder::Ladder& shape : {ellipticShape(), dualShape()}) {
        const nested::Ladder normalised = walkable(shape);
        for (const Case& c : cases) {
            SCOPED_TRACE(static_cast<int>(c.plan.filter));
            const ladder::Ladder physical = ladder::transformNormalised(shape, c.plan, ohms);
            ASSERT_EQ(physical.arms.size(), shape.arms.size());
            const nested::Ladder transformed = walkable(physical);
            EXPECT_EQ(transformed.source, normalised.source * ohms);
            EXPECT_EQ(transformed.load, normalised.load == nested::kInfinite ? nested::kInfinite : normalised.load * ohms);
            for (int i = 0; i <= 400; ++i) {
                const double f = 1e4 * std::pow(1e4, i / 400.0) * (1 + 1e-6);
                const long double expected = nested::transferDb(normalised, c.normalisedFrequency(f) / (2 * M_PI));
                EXPECT_NEAR(static_cast<double>(nested::transferDb(transformed, f)), static_cast<double>(expected), 1e-9)
                    << f;
            }
        }
    }
}

// Parts of the same combination form as their arm join it; an arm of one
// part is named by its kind and position, a combination by its position.
TEST(FrequencyTransform, BandResonatorsMergeIntoTheirCombinationAndArmsAreNamed) {
    const ladder::Ladder l = ladder::transformNormalised(ellipticShape(), {FilterKind::BandPass, 0, 1e6, 1e5}, 50);
    const Network& series = l.arms[1].network;
    ASSERT_EQ(series.form, Network::Form::Parallel);
    // L becomes a series L-C (kept nested), C a parallel C-L (merged).
    ASSERT_EQ(series.parts.size(), 3u);
    EXPECT_EQ(series.parts[0].form, Network::Form::Series);
    EXPECT_TRUE(series.parts[1].isPart() && series.parts[2].isPart());
    EXPECT_EQ(l.arms[0].name, "1");
    EXPECT_EQ(l.arms[1].name, "2");
    const ladder::Ladder lowPass = ladder::transformNormalised(dualShape(), {FilterKind::LowPass, 1e6, 0, 0}, 50);
    EXPECT_EQ(lowPass.arms[0].name, "L1");
    EXPECT_EQ(lowPass.arms[3].name, "C4");
    EXPECT_EQ(lowPass.arms[1].name, "2");
}

} // namespace
