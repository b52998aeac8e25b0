// Standard values for whole ladders: snapping every part of a kind, and the
// re-tuning search judged on its own measure against plain snapping and
// against every combination.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/retune.h"
#include "band_ladder.h"
#include "design/closed_form_design.h"

using namespace analysis;
using ladder::Network;

namespace {

// std::get throws if designClosedForm returns anything but a design, so a refused set of answers
// fails the test here instead of passing an empty design on.
ladder::Design closedForm(int16_t type, int16_t n, float ripple, int16_t termination = Doubly) {
    DesignAnswers a;
    a.type = type;
    a.N = n;
    a.Am = ripple;
    a.termination = termination;
    a.Fc = 1e6f;
    return std::get<ladder::Design>(designClosedForm(a));
}

// The pointers lead into l itself, so the ladder must outlive the list and its arms must not be
// changed meanwhile. The order is that of the arms and of forEachPart within each, which lets two
// ladders of the same structure be compared index by index.
std::vector<const Network*> partsOf(const ladder::Ladder& l) {
    std::vector<const Network*> parts;
    for (const auto& arm : l.arms) ladder::forEachPart(arm.network, [&](const Network& p, auto&) { parts.push_back(&p); });
    return parts;
}

// Fills in just the filter kind and the frequency; the band ladder test below sets its bandwidth
// and stop frequency by hand.
FigureRequest requestFor(const ladder::Ladder& l, double fc) {
    FigureRequest r;
    r.filter = l.filter;
    r.fcHz = fc;
    return r;
}

} // namespace

TEST(SnapLadder, SnapsEachKindToItsOwnSeriesOrLeavesIt) {
    const ladder::Ladder exact = closedForm(LowPass, 5, 0.5f).variants[0];
    const struct {
        // An empty optional means that parts of that kind keep their exact values, so the last two
        // cases each leave one kind untouched.
        SeriesChoice choice;
    } cases[] = {{{Series::E12, Series::E96}}, {{Series::E6, std::nullopt}}, {{std::nullopt, Series::E24}}};
    for (const auto& c : cases) {
        const ladder::Ladder snapped = snapLadder(exact, c.choice);
        const auto before = partsOf(exact), after = partsOf(snapped);
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i) {
            const auto series = before[i]->kind == ladder::PartKind::Inductor ? c.choice.inductors : c.choice.capacitors;
            // Exact equality holds because both sides come from the same exact value, either
            // through the same snapping or unchanged.
            EXPECT_EQ(after[i]->value, series ? snapToSeries(before[i]->value, *series) : before[i]->value);
        }
    }
}

TEST(Retune, IsNeverWorseThanSnappingAndPicksOnlyNeighbours) {
    const struct {
        int16_t type, order;
        float ripple;
        int16_t termination;
        SeriesChoice choice;
    } cases[] = {
        {LowPass, 5, 0.5f, Doubly, {Series::E6, Series::E6}},
        {LowPass, 7, 0.1f, Doubly, {Series::E12, Series::E24}},
        {HighPass, 4, 0, Doubly, {Series::E24, Series::E24}},
        {LowPass, 6, 1.0f, Singly, {Series::E12, Series::E12}},
        {LowPass, 9, 0.25f, Doubly, {std::nullopt, Series::E6}},
    };
    // A search that merely returned plain snapping would pass every "not worse" check, so at least
    // one ladder among all the cases must come out strictly better.
    bool strictlyBetterSomewhere = false;
    for (const auto& c : cases) {
        const ladder::Design d = closedForm(c.type, c.order, c.ripple, c.termination);
        for (const ladder::Ladder& exact : d.variants) {
            const FigureRequest r = requestFor(exact, d.summary.fc);
            const RetuneResult result = retuneLadder(exact, c.choice, r);
            // Built here from the exact ladder and the same request, so the two figures in the
            // result are recomputed from the ladders and not taken on trust.
            const LossDeviation measure(exact, r);
            EXPECT_DOUBLE_EQ(result.snappedMeasure, measure(snapLadder(exact, c.choice)));
            EXPECT_DOUBLE_EQ(result.measure, measure(result.ladder));
            EXPECT_LE(result.measure, result.snappedMeasure);
            strictlyBetterSomewhere |= result.measure < result.snappedMeasure;
            EXPECT_TRUE(result.exhaustive);
            const auto before = partsOf(exact), after = partsOf(result.ladder);
            // Parts with a series have two candidates and the others have one, so the count
            // doubles for each free part. With inductors left exact, a nine-part ladder holding
            // four capacitors gives 2^4 = 16 ladders.
            size_t free = 0;
            for (const Network* p : before)
                free += (p->kind == ladder::PartKind::Inductor ? c.choice.inductors : c.choice.capacitors).has_value();
            EXPECT_EQ(result.laddersSearched, uint64_t(1) << free);
            for (size_t i = 0; i < before.size(); ++i) {
                const auto series = before[i]->kind == ladder::PartKind::Inductor ? c.choice.inductors : c.choice.capacitors;
                if (!series) {
                    EXPECT_EQ(after[i]->value, before[i]->value);
                    continue;
                }
                // The neighbours are those of the exact value, not of the snapped one, so no part
                // may drift further than one step of the series from its design value.
                const Neighbours n = seriesNeighbours(before[i]->value, *series);
                EXPECT_TRUE(after[i]->value == n.below || after[i]->value == n.above) << after[i]->value;
            }
        }
    }
    EXPECT_TRUE(strictlyBetterSomewhere);
}

// Order 3 has 8 combinations, all of them finalists: the search must find
// the best of all on the full measure.
TEST(Retune, FindsTheBestOfAllCombinationsWhenAllAreFinalists) {
    const ladder::Design d = closedForm(LowPass, 3, 1.0f);
    const ladder::Ladder exact = d.variants[0];
    const SeriesChoice choice{Series::E6, Series::E6};
    const FigureRequest r = requestFor(exact, d.summary.fc);
    const LossDeviation measure(exact, r);
    // Larger than any deviation expected here, so the first candidate replaces it.
    double best = 1e300;
    for (int pattern = 0; pattern < 8; ++pattern) {
        ladder::Ladder candidate = exact;
        int j = 0;
        for (auto& arm : candidate.arms) {
            const Neighbours n = seriesNeighbours(arm.network.value, Series::E6);
            // Bit j of the pattern chooses for arm j, as the shift binds tighter than the mask.
            // Pattern 5, binary 101, takes the upper neighbour in arms 0 and 2 and the lower one
            // in arm 1.
            arm.network.value = (pattern >> j++ & 1) ? n.above : n.below;
        }
        best = std::min(best, measure(candidate));
    }
    EXPECT_EQ(retuneLadder(exact, choice, r).measure, best);
}

// A Chebyshev 0.5 dB low-pass with E6 parts: plain snapping moves the
// ripple; the retuned ladder's pass band stays closer to the exact one.
TEST(Retune, StrictlyImprovesTheCoarseSeriesCase) {
    const ladder::Design d = closedForm(LowPass, 5, 0.5f);
    const ladder::Ladder exact = d.variants[0];
    const FigureRequest r = requestFor(exact, d.summary.fc);
    const RetuneResult result = retuneLadder(exact, {Series::E6, Series::E6}, r);
    EXPECT_LT(result.measure, result.snappedMeasure);
    // Five parts with two candidates each: 2^5 = 32.
    EXPECT_EQ(result.laddersSearched, 32u);
}


// More parts than the exhaustive search takes: one part at a time from
// plain snapping, still never worse, still only neighbours.
TEST(Retune, SearchesBandLaddersOnePartAtATime) {
    const ladder::Ladder exact = butterworthBandOrder8(ladder::FilterKind::BandPass);
    // The test depends on this size: 16 free parts would make 2^16 = 65536 combinations, far above
    // the limit of 1000 checked below.
    ASSERT_EQ(partsOf(exact).size(), 16u);
    FigureRequest r;
    r.filter = ladder::FilterKind::BandPass;
    r.fcHz = 10e6;
    r.bandwidthHz = 2e6;
    r.stopHz = 14e6;
    const SeriesChoice choice{Series::E12, Series::E12};
    const RetuneResult result = retuneLadder(exact, choice, r);
    EXPECT_FALSE(result.exhaustive);
    EXPECT_GT(result.laddersSearched, 16u);
    EXPECT_LT(result.laddersSearched, 1000u);
    EXPECT_LT(result.measure, result.snappedMeasure);
    EXPECT_DOUBLE_EQ(result.measure, LossDeviation(exact, r)(result.ladder));
    const auto before = partsOf(exact), after = partsOf(result.ladder);
    for (size_t i = 0; i < before.size(); ++i) {
        const Neighbours n = seriesNeighbours(before[i]->value, Series::E12);
        EXPECT_TRUE(after[i]->value == n.below || after[i]->value == n.above) << after[i]->value;
    }
}
