// The search walks the combinations as bit patterns over the free parts
// (bit j set: part j takes its upper neighbour); the loss of each is the
// response engine's fast path.
#include "analysis/retune.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/band_variable.h"
#include "analysis/bracketed_search.h"
#include "ladder/blocking_frequencies.h"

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

} // namespace

Ladder snapLadder(const Ladder& exact, const SeriesChoice& choice) {
    Ladder snapped = exact;
    for (Network* part : partsOf(snapped))
        if (const auto series = seriesFor(choice, part->kind)) part->value = snapToSeries(part->value, *series);
    return snapped;
}

double lossDeviationEnd(const FigureRequest& r) { return r.stopHz ? variableAtFrequency(r, *r.stopHz) : 2; }

LossDeviation::LossDeviation(const Ladder& exact, const FigureRequest& r, int passPoints, int beyondPoints, bool refined)
    : exact_(exact), request_(r), beyondEnd_(lossDeviationEnd(r)), refined_(refined) {
    const int points = std::max(passPoints, refined ? 8 * static_cast<int>(exact.arms.size()) : 0);
    for (bool upper : {true, false}) {
        if (!upper && !hasTwoBranches(r.filter)) break;
        // The pass band in phi, x = sin(phi).
        Stretch pass{upper, false, {}, {}, {}};
        for (int i = 0; i < points; ++i) pass.t.push_back(std::numbers::pi / 2 * i / (points - 1));
        pass_.push_back(std::move(pass));
        // Beyond the edge, log spaced up to the stop frequency (t = log x);
        // nothing if the stop frequency lies inside the pass band.
        if (beyondEnd_ > 1) {
            Stretch beyond{upper, true, {}, {}, {}};
            for (int i = 0; i <= beyondPoints; ++i) beyond.t.push_back(std::log(beyondEnd_) * i / beyondPoints);
            beyond_.push_back(std::move(beyond));
        }
    }
    for (std::vector<Stretch>* stretches : {&pass_, &beyond_})
        for (Stretch& s : *stretches)
            for (double t : s.t) {
                s.hz.push_back(hzAt(s, t));
                s.exact.push_back(ladderLossDb(exact_, s.hz.back()));
            }
    // Where the ladder blocks (an inductor and a capacitor in parallel in a
    // series arm, in series in a shunt arm), the loss peaks far narrower than
    // any grid when standard values move a notch into the band.
    exactBlocking_ = blockingFrequencies(exact_);
}

std::optional<double> LossDeviation::placeOf(const Stretch& s, double hz) const {
    if (hasTwoBranches(request_.filter) && (hz > request_.fcHz) != s.upper) return std::nullopt;
    const double x = variableAtFrequency(request_, hz);
    const double t = s.beyond ? (x > 0 ? std::log(x) : -1.0) : (x <= 1 ? std::asin(x) : -1.0);
    if (!(t >= s.t.front() && t <= s.t.back())) return std::nullopt;
    return t;
}

double LossDeviation::hzAt(const Stretch& s, double t) const {
    return frequencyAtVariable(request_, s.beyond ? std::exp(t) : std::sin(t), s.upper);
}

double LossDeviation::largestOn(const Stretch& s, const Ladder& candidate) const {
    const size_t n = s.t.size();
    std::vector<double> d(n);
    double worst = 0;
    for (size_t i = 0; i < n; ++i) worst = std::max(worst, d[i] = std::fabs(ladderLossDb(candidate, s.hz[i]) - s.exact[i]));
    if (!refined_) return worst;
    const auto deviation = [&](double t) {
        const double hz = hzAt(s, t);
        return std::fabs(ladderLossDb(candidate, hz) - ladderLossDb(exact_, hz));
    };
    for (size_t i = 1; i + 1 < n; ++i)
        if (d[i] >= d[i - 1] && d[i] >= d[i + 1] && (d[i] > d[i - 1] || d[i] > d[i + 1]))
            worst = std::max(worst, largestNear(deviation, s.t[i - 1], d[i - 1], s.t[i], d[i], s.t[i + 1], d[i + 1]).value);
    // The places where either ladder blocks, and the largest deviation
    // near each between its two neighbouring grid points.
    std::vector<double> blocking = exactBlocking_;
    for (double hz : blockingFrequencies(candidate)) blocking.push_back(hz);
    for (double hz : blocking) {
        const std::optional<double> t = placeOf(s, hz);
        if (!t) continue;
        const size_t j = std::min<size_t>(std::upper_bound(s.t.begin(), s.t.end(), *t) - s.t.begin(), n - 1);
        const size_t i = j > 0 ? j - 1 : 0;
        const double here = deviation(*t);
        worst = std::max(worst, here);
        if (i < j && *t > s.t[i] && *t < s.t[j] && here >= d[i] && here >= d[j])
            worst = std::max(worst, largestNear(deviation, s.t[i], d[i], *t, here, s.t[j], d[j]).value);
    }
    return worst;
}

double LossDeviation::operator()(const Ladder& candidate) const {
    double pass = 0, beyond = 0;
    for (const Stretch& s : pass_) pass = std::max(pass, largestOn(s, candidate));
    for (const Stretch& s : beyond_) beyond = std::max(beyond, largestOn(s, candidate));
    return 10 * pass + beyond;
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
        const LossDeviation grid(exact, request, 48, 24, false);
        uint64_t pattern = snappedPattern;
        set(pattern);
        double gridBest = grid(work);
        for (int round = 0; round < 4 * static_cast<int>(free.size()); ++round) {
            uint64_t bestPattern = pattern;
            for (size_t j = 0; j < free.size(); ++j) {
                const uint64_t candidate = pattern ^ (uint64_t(1) << j);
                set(candidate);
                const double m = grid(work);
                ++result.laddersSearched;
                if (m < gridBest) gridBest = m, bestPattern = candidate;
            }
            if (bestPattern == pattern) break;
            pattern = bestPattern;
        }
        set(pattern);
        const double m = measure(work);
        if (m < result.measure) {
            result.measure = m;
            result.ladder = work;
        }
        return result;
    }

    // Every combination on a coarse grid; the best few again on the full one.
    const LossDeviation coarse(exact, request, 12, 6, false);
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
