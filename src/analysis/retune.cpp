// The search walks the combinations as bit patterns over the free parts
// (bit j set: part j takes its upper neighbour); the loss of each is the
// response engine's fast path.
#include "analysis/retune.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/band_variable.h"

namespace analysis {

using namespace ladder;

namespace {

void collectParts(Network& n, std::vector<Network*>& parts) {
    if (n.isPart()) {
        parts.push_back(&n);
        return;
    }
    for (Network& child : n.parts) collectParts(child, parts);
}

std::vector<Network*> partsOf(Ladder& l) {
    std::vector<Network*> parts;
    for (Arm& arm : l.arms) collectParts(arm.network, parts);
    return parts;
}

std::optional<Series> seriesFor(const SeriesChoice& choice, PartKind kind) {
    return kind == PartKind::Inductor ? choice.inductors : choice.capacitors;
}

std::vector<double> lossesAt(const Ladder& l, const std::vector<double>& hz) {
    std::vector<double> out;
    out.reserve(hz.size());
    for (double f : hz) out.push_back(ladderLossDb(l, f));
    return out;
}

double largestDeviation(const Ladder& l, const std::vector<double>& hz, const std::vector<double>& exact) {
    double worst = 0;
    for (size_t i = 0; i < hz.size(); ++i) worst = std::max(worst, std::fabs(ladderLossDb(l, hz[i]) - exact[i]));
    return worst;
}

} // namespace

Ladder snapLadder(const Ladder& exact, const SeriesChoice& choice) {
    Ladder snapped = exact;
    for (Network* part : partsOf(snapped))
        if (const auto series = seriesFor(choice, part->kind)) part->value = snapToSeries(part->value, *series);
    return snapped;
}

double lossDeviationEnd(const FigureRequest& r) { return r.stopHz ? variableAtFrequency(r, *r.stopHz) : 2; }

LossDeviation::LossDeviation(const Ladder& exact, const FigureRequest& r, int passPoints, int beyondPoints)
    : beyondEnd_(lossDeviationEnd(r)) {
    for (bool upper : {true, false}) {
        if (!upper && !hasTwoBranches(r.filter)) break;
        for (int i = 0; i < passPoints; ++i) {
            const double phi = std::numbers::pi / 2 * i / (passPoints - 1);
            passHz_.push_back(frequencyAtVariable(r, std::sin(phi), upper));
        }
        // Beyond the edge, log spaced up to the stop frequency; nothing if
        // the stop frequency lies inside the pass band.
        if (beyondEnd_ > 1)
            for (int i = 1; i <= beyondPoints; ++i)
                beyondHz_.push_back(
                    frequencyAtVariable(r, std::pow(beyondEnd_, double(i) / double(beyondPoints)), upper));
    }
    passExact_ = lossesAt(exact, passHz_);
    beyondExact_ = lossesAt(exact, beyondHz_);
}

double LossDeviation::operator()(const Ladder& candidate) const {
    return 10 * largestDeviation(candidate, passHz_, passExact_) + largestDeviation(candidate, beyondHz_, beyondExact_);
}

RetuneResult retuneLadder(const Ladder& exact, const SeriesChoice& choice, const FigureRequest& request) {
    RetuneResult result;
    result.ladder = snapLadder(exact, choice);
    const LossDeviation measure(exact, request);
    result.snappedMeasure = result.measure = measure(result.ladder);
    result.laddersSearched = 1;

    // The free parts and their two neighbours.
    Ladder work = result.ladder, exactCopy = exact;
    const std::vector<Network*> workParts = partsOf(work), exactParts = partsOf(exactCopy);
    std::vector<Network*> free;
    std::vector<Neighbours> around;
    for (size_t i = 0; i < workParts.size(); ++i) {
        if (const auto series = seriesFor(choice, workParts[i]->kind)) {
            free.push_back(workParts[i]);
            around.push_back(seriesNeighbours(exactParts[i]->value, *series));
        }
    }
    if (free.empty()) return result;
    const auto set = [&](uint64_t pattern) {
        for (size_t j = 0; j < free.size(); ++j) free[j]->value = (pattern >> j & 1) ? around[j].above : around[j].below;
    };
    uint64_t snappedPattern = 0;
    for (size_t j = 0; j < free.size(); ++j)
        if (free[j]->value == around[j].above) snappedPattern |= uint64_t(1) << j;

    if (free.size() > static_cast<size_t>(kExhaustiveParts)) {
        // One part at a time, the best single change each round.
        result.exhaustive = false;
        uint64_t pattern = snappedPattern;
        for (int round = 0; round < 4 * static_cast<int>(free.size()); ++round) {
            uint64_t bestPattern = pattern;
            for (size_t j = 0; j < free.size(); ++j) {
                const uint64_t candidate = pattern ^ (uint64_t(1) << j);
                set(candidate);
                const double m = measure(work);
                ++result.laddersSearched;
                if (m < result.measure) result.measure = m, bestPattern = candidate;
            }
            if (bestPattern == pattern) break;
            pattern = bestPattern;
        }
        set(pattern);
        result.ladder = work;
        return result;
    }

    // Every combination on a coarse grid; the best few again on the full one.
    const LossDeviation coarse(exact, request, 12, 6);
    constexpr size_t kFinalists = 16;
    std::vector<std::pair<double, uint64_t>> best; // (coarse measure, pattern), sorted, at most kFinalists
    const uint64_t combinations = uint64_t(1) << free.size();
    for (uint64_t pattern = 0; pattern < combinations; ++pattern) {
        set(pattern);
        const double m = coarse(work);
        if (best.size() == kFinalists && !(m < best.back().first)) continue;
        const auto at = std::upper_bound(best.begin(), best.end(), std::make_pair(m, pattern));
        best.insert(at, {m, pattern});
        if (best.size() > kFinalists) best.pop_back();
    }
    result.laddersSearched = combinations;
    uint64_t chosen = snappedPattern;
    for (const auto& [coarseMeasure, pattern] : best) {
        set(pattern);
        const double m = measure(work);
        if (m < result.measure) result.measure = m, chosen = pattern;
    }
    set(chosen);
    result.ladder = work;
    return result;
}

} // namespace analysis
