// The key figures of a ladder, measured on its response (never taken from
// the ideal formula), so that lossy parts and rounded values show.
//
// The pass band is sampled in the low-pass variable x = sin(phi): x = 0 is
// the middle of the pass band (0 Hz, infinity for a high-pass, the centre
// of a band-pass), x = 1 its edge. An equal-ripple ladder of order N has
// its extremes pi/(2N) apart in phi, so a uniform grid of 8 N steps (64 at
// least) puts 4 or more samples between neighbours; an elliptic ladder
// crowds them towards the edge, where the grid is made finer as often as
// the samples show it, and a ripple that lossy parts have almost smoothed
// away leaves a place where the slope nearly vanishes, where samples are
// added. Extremes found among the samples are then refined by Brent's
// method (an extreme's value is off by the square of its position's error,
// so a position to 1e-8 gives the value to its last digits), the 3 dB
// point by Brent's root finder.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "analysis/band_variable.h"
#include "analysis/bracketed_search.h"
#include "analysis/response.h"

namespace analysis {

using namespace ladder;

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;
constexpr int kStepsPerOrder = 8;
constexpr int kFewestSteps = 64;
// Neighbouring extremes closer than this many samples have the grid made
// finer from there to the edge, kFiner times at each step.
constexpr int kFewestBetween = 3;
constexpr int kFiner = 4;
// A change below this share of a power is the rounding of a flat response:
// it marks no extreme worth a refinement or a finer grid.
constexpr double kRounding = 1e-12;
// How many times the places of least slope are sampled more finely.
constexpr int kDipLevels = 4;
// A band-stop's low-pass variable squeezes the frequencies far from the
// band (0 Hz to f1 below, f2 to infinity above) into x below bw/f0, where
// lossy parts still shape the response at multiples of f0: geometric
// samples of this ratio reach from the first step down to a thousandth of
// bw/f0 there.
constexpr double kTowardsMiddle = 0.7;
constexpr double kNearestMiddle = 1e-3;

struct Sample {
    double phi = 0, x = 0; // x = sin(phi)
    PowerRatios power;
};

// count + 1 samples from phi = start to the edge, evenly spaced; their
// sines by rotation, which is exact enough for where a sample lies.
void addUniform(std::vector<Sample>& s, double start, int count) {
    const double step = (kHalfPi - start) / count, sinStep = std::sin(step), cosStep = std::cos(step);
    double sine = std::sin(start), cosine = std::cos(start);
    for (int i = 0; i < count; ++i) {
        s.push_back({start + step * i, sine, {}});
        const double next = sine * cosStep + cosine * sinStep;
        cosine = cosine * cosStep - sine * sinStep;
        sine = next;
    }
    s.push_back({kHalfPi, 1, {}});
}

bool changes(double from, double to) { return std::fabs(to - from) > kRounding * std::max(std::fabs(from), std::fabs(to)); }

// The first sample of the crowded part of a branch: before the first pair
// of extremes of the transmission that are fewer than kFewestBetween
// samples apart (or that close to the edge); none if there is no such pair.
std::optional<size_t> crowdedFrom(const std::vector<Sample>& s) {
    std::optional<size_t> last;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        const double before = s[i].power.transmitted - s[i - 1].power.transmitted,
                     after = s[i + 1].power.transmitted - s[i].power.transmitted;
        if ((before > 0) == (after > 0) || before == 0 || after == 0) continue;
        if (!changes(s[i - 1].power.transmitted, s[i].power.transmitted) &&
            !changes(s[i].power.transmitted, s[i + 1].power.transmitted))
            continue;
        if (last && i - *last < kFewestBetween) return *last > 0 ? *last - 1 : 0;
        last = i;
    }
    if (last && s.size() - 1 - *last < kFewestBetween / 2) return *last > 0 ? *last - 1 : 0;
    return std::nullopt;
}

// The places inside a rising or falling stretch where the slope is least,
// as the interval from sample i - 1 to i: a ripple almost smoothed away
// may hide a peak and a dip there, closer together than the samples.
std::vector<size_t> slopeDips(const std::vector<Sample>& s) {
    std::vector<size_t> dips;
    std::vector<double> slope(s.size()); // from sample i - 1 to i
    for (size_t i = 1; i < s.size(); ++i)
        slope[i] = (s[i].power.transmitted - s[i - 1].power.transmitted) / (s[i].phi - s[i - 1].phi);
    for (size_t i = 2; i + 1 < s.size(); ++i) {
        const double before = slope[i - 1], here = slope[i], after = slope[i + 1];
        const bool rising = before > 0 && here > 0 && after > 0, falling = before < 0 && here < 0 && after < 0;
        if (!(rising || falling) || !(std::fabs(here) < std::fabs(before) && std::fabs(here) <= std::fabs(after)))
            continue;
        if (changes(s[i - 1].power.transmitted, s[i].power.transmitted)) dips.push_back(i);
    }
    return dips;
}

// The samples of one branch, made finer where the response needs it.
// measure(s, from) fills in the power of every sample from s[from] on.
// Below the first step, samples from nearestPhi up in geometric steps
// (none for a nearestPhi of 0).
template <typename Measure> std::vector<Sample> sampleBranch(const Measure& measure, int order, double nearestPhi) {
    const int steps = std::max(kStepsPerOrder * order, kFewestSteps);
    std::vector<Sample> s;
    s.reserve(3 * steps);
    addUniform(s, 0, steps);
    measure(s, 0);
    double spacing = kHalfPi / steps;
    for (int level = 0; level < 10 && spacing > 1e-7; ++level) {
        const std::optional<size_t> from = crowdedFrom(s);
        if (!from) break;
        const double start = s[*from].phi;
        spacing /= kFiner;
        const int count = std::max(1, static_cast<int>(std::ceil((kHalfPi - start) / spacing)));
        // Each finer grid covers a shorter tail (crowding grows towards the
        // edge); one that would not is noise, which a finer grid would not
        // settle.
        if (count > kFiner * steps) break;
        s.resize(*from);
        addUniform(s, start, count);
        measure(s, *from);
    }
    if (nearestPhi > 0 && s.size() > 1) {
        const size_t known = s.size();
        for (double phi = s[1].phi * kTowardsMiddle; phi > nearestPhi; phi *= kTowardsMiddle)
            s.push_back({phi, std::sin(phi), {}});
        measure(s, known);
        std::sort(s.begin(), s.end(), [](const Sample& a, const Sample& b) { return a.phi < b.phi; });
    }
    // Each level narrows the places of least slope again, kFiner times, so
    // that a peak and a dip closer than the samples show as extremes.
    for (int level = 0; level < kDipLevels; ++level) {
        const std::vector<size_t> dips = slopeDips(s);
        if (dips.empty()) break;
        // kFiner - 1 more samples in the interval of each dip and in both
        // of its neighbours, measured at the end and then merged in order.
        std::vector<bool> finer(s.size(), false); // the interval ending at sample i
        for (size_t i : dips)
            for (size_t j = i - 1; j <= i + 1; ++j) finer[j] = true;
        const size_t known = s.size();
        for (size_t i = 1; i < known; ++i)
            if (finer[i])
                for (int k = 1; k < kFiner; ++k) {
                    const double phi = s[i - 1].phi + (s[i].phi - s[i - 1].phi) * k / kFiner;
                    s.push_back({phi, std::sin(phi), {}});
                }
        measure(s, known);
        std::sort(s.begin(), s.end(), [](const Sample& a, const Sample& b) { return a.phi < b.phi; });
    }
    return s;
}

// A point just inside an end of the band, from where the response shows
// which way it goes at the end.
double nearEnd(double end, double inner) { return end + (inner - end) * 1e-6; }

// The largest value of f near sample i, a local maximum of value(sample).
// At an end of the band the largest is the end itself unless f still rises
// just inside it. A maximum among flat samples is the rounding of a flat
// response: its sample is the value.
template <typename F, typename V> Extreme refinedMaximum(const F& f, const V& value, const std::vector<Sample>& s, size_t i) {
    const size_t n = s.size();
    const double here = value(s[i]);
    if (i > 0 && i + 1 < n) {
        const double before = value(s[i - 1]), after = value(s[i + 1]);
        if (!changes(before, here) && !changes(here, after)) return {s[i].phi, here};
        return largestNear(f, s[i - 1].phi, before, s[i].phi, here, s[i + 1].phi, after);
    }
    const size_t inner = i == 0 ? 1 : n - 2;
    const double near = nearEnd(s[i].phi, s[inner].phi), nearValue = f(near);
    if (!(nearValue > here)) return {s[i].phi, here};
    const double innerValue = value(s[inner]);
    return i == 0 ? largestNear(f, s[i].phi, here, near, nearValue, s[inner].phi, innerValue)
                  : largestNear(f, s[inner].phi, innerValue, near, nearValue, s[i].phi, here);
}

// Whether an arm blocks the signal at hz: a series arm holding an
// inductor and a capacitor in parallel, or a shunt arm holding them in
// series, tuned to hz to within the rounding of their values.
bool blocksAt(const Arm& arm, double hz) {
    const Network& n = arm.network;
    const Network::Form blocking = arm.placement == Placement::Series ? Network::Form::Parallel : Network::Form::Series;
    if (n.form != blocking) return false;
    const double omega = 2 * std::numbers::pi * hz;
    for (const Network& a : n.parts)
        for (const Network& b : n.parts)
            if (a.isPart() && b.isPart() && a.kind == PartKind::Inductor && b.kind == PartKind::Capacitor &&
                std::fabs(omega * omega * a.value * b.value - 1) < 1e-9)
                return true;
    return false;
}

} // namespace

double lossAtCentreDb(const Ladder& l, const FigureRequest& r, const PartLosses& losses) {
    // A lossless band-stop's tuned resonators are transmission zeros at its
    // centre, where the chain product leaves only rounding.
    if (r.filter == FilterKind::BandStop && losses.inductorQ == 0 && losses.capacitorQ == 0)
        for (const Arm& arm : l.arms)
            if (blocksAt(arm, r.fcHz)) return kMaxLossDb;
    return ladderLossDb(l, r.fcHz, losses);
}

KeyFigures keyFigures(const Ladder& l, const FigureRequest& r, const PartLosses& losses) {
    KeyFigures k;
    k.lossAtFcDb = lossAtCentreDb(l, r, losses);
    if (r.stopHz) k.attenuationAtStopDb = ladderLossDb(l, *r.stopHz, losses);
    // A high-pass has its middle at infinity, where no delay is left.
    if (r.filter != FilterKind::HighPass && r.filter != FilterKind::BandStop)
        k.delayAtCentreS = ladderResponse(l, {frequencyAtVariable(r, 0, true)}, losses).front().groupDelayS;

    const ResponseProbe probe(l, losses);
    const int order = static_cast<int>(l.arms.size());
    // The 3 dB point is sought on the first branch: the upper side of a
    // band-pass, the lower of a band-stop.
    const bool searchUpper = r.filter != FilterKind::BandStop;
    std::vector<Sample> searched;
    // The loss peaks of the searched branch: sample, place and height.
    struct Peak {
        size_t sample;
        double phi, lossDb;
    };
    std::vector<Peak> peaks;

    double passMin = kMaxLossDb, largestPeak = -kMaxLossDb, returnMin = kMaxLossDb;
    // A band-pass's branches meet at its centre; a band-stop's middles (0 Hz
    // and infinity) are ends of two separate bands.
    const bool joined = r.filter == FilterKind::BandPass;
    // Whether the loss falls away from the centre on each branch (upper,
    // lower), and its height there.
    bool middleFalls[2] = {false, false};
    double middleHeight[2] = {-kMaxLossDb, -kMaxLossDb};
    for (bool upper : {true, false}) {
        if (!upper && !hasTwoBranches(r.filter)) break;
        const auto at = [&](double p) { return probe.at(frequencyAtVariable(r, std::sin(p), upper)); };
        const auto measure = [&](std::vector<Sample>& samples, size_t from) {
            const size_t count = samples.size() - from;
            std::vector<double> hz(count);
            std::vector<PowerRatios> power(count);
            for (size_t i = 0; i < count; ++i) hz[i] = frequencyAtVariable(r, samples[from + i].x, upper);
            probe.at(hz.data(), power.data(), count);
            for (size_t i = 0; i < count; ++i) samples[from + i].power = power[i];
        };
        const double nearestPhi =
            r.filter == FilterKind::BandStop ? kNearestMiddle * std::min(1.0, r.bandwidthHz / r.fcHz) : 0;
        const std::vector<Sample> s = sampleBranch(measure, order, nearestPhi);
        const auto plusT = [&](double p) { return at(p).transmitted; };
        const auto minusT = [&](double p) { return -at(p).transmitted; };
        const auto plusR = [&](double p) { return at(p).reflected; };
        const auto t = [](const Sample& x) { return x.power.transmitted; };
        const auto minusTOf = [](const Sample& x) { return -x.power.transmitted; };
        const auto rho = [](const Sample& x) { return x.power.reflected; };
        // Every local minimum of the loss and of the return loss is refined,
        // not only the lowest sample: an equal-ripple ladder has several
        // almost equal ones, and the samples need not pick the lowest.
        const size_t n = s.size();
        for (size_t i = 0; i < n; ++i) {
            const bool first = i == 0, last = i + 1 == n;
            if ((first || t(s[i]) >= t(s[i - 1])) && (last || t(s[i]) > t(s[i + 1])))
                passMin = std::min(passMin, powerRatioDb(refinedMaximum(plusT, t, s, i).value));
            if ((first || rho(s[i]) >= rho(s[i - 1])) && (last || rho(s[i]) > rho(s[i + 1])))
                returnMin = std::min(returnMin, powerRatioDb(refinedMaximum(plusR, rho, s, i).value));
        }
        // Local maxima inside the band, and the middle of the band if the
        // loss falls away from it, however soon it rises again; never the
        // edge, where the loss is rising.
        const bool middlePeak = t(s[0]) < t(s[1]) || plusT(nearEnd(s[0].phi, s[1].phi)) > t(s[0]);
        for (size_t i = 0; i + 1 < n; ++i) {
            const bool peak = i == 0 ? middlePeak : t(s[i]) < t(s[i + 1]) && t(s[i]) <= t(s[i - 1]);
            if (!peak) continue;
            // The middle's samples alone may miss a peak just inside it.
            const Extreme e =
                i > 0 || t(s[0]) < t(s[1]) ? refinedMaximum(minusT, minusTOf, s, i) : Extreme{0, -t(s[0])};
            const double height = powerRatioDb(-e.value);
            // The centre of a band-pass joins its two branches: it is a
            // maximum only if the loss falls away on both sides.
            if (i == 0 && e.at == 0 && joined) {
                middleFalls[upper ? 0 : 1] = true;
                middleHeight[upper ? 0 : 1] = height;
            } else {
                largestPeak = std::max(largestPeak, height);
            }
            if (upper == searchUpper) peaks.push_back({i, e.at, height});
        }
        if (upper == searchUpper) searched = s;
    }
    if (joined && middleFalls[0] && middleFalls[1])
        largestPeak = std::max({largestPeak, middleHeight[0], middleHeight[1]});
    k.minReturnLossDb = returnMin;
    // Below 1e-9 dB a "ripple" is the rounding of a flat loss.
    k.rippleDb = largestPeak > passMin + 1e-9 ? largestPeak - passMin : 0;

    // From the middle of the pass band outwards until the loss reaches the
    // 3 dB level: a sample at or above it, or a peak between samples that
    // rises above it; then the root between the last point below and it.
    const double level = passMin + 3.01;
    // A power well above the level's is below it in dB without a logarithm.
    const double clearlyBelow = std::pow(10.0, -level / 10) * (1 + 1e-9);
    const auto excess = [&](double x) { return probe.lossDb(frequencyAtVariable(r, x, searchUpper)) - level; };
    const auto excessOf = [&](double power) { return power > clearlyBelow ? -1.0 : powerRatioDb(power) - level; };
    const auto crossing = [&](double below, double x, double excessAtX) {
        return frequencyAtVariable(r, rootBetween(excess, below, excess(below), x, excessAtX), searchUpper);
    };
    if (excessOf(searched[0].power.transmitted) >= 0) {
        // Already at the middle: the centre of a band-pass; none where the
        // middle is 0 Hz or infinity.
        k.f3dbHz = r.filter == FilterKind::BandPass ? r.fcHz : 0;
        return k;
    }
    size_t firstPeak = 0;
    for (size_t i = 1; i < searched.size(); ++i) {
        const double from = searched[i - 1].phi, to = searched[i].phi, below = searched[i - 1].x;
        while (firstPeak < peaks.size() && peaks[firstPeak].sample + 1 < i) ++firstPeak;
        for (size_t j = firstPeak; j < peaks.size() && peaks[j].sample <= i; ++j) {
            const Peak& p = peaks[j];
            if (p.phi > from && p.phi < to && p.lossDb >= level) {
                k.f3dbHz = crossing(below, std::sin(p.phi), p.lossDb - level);
                return k;
            }
        }
        const double e = excessOf(searched[i].power.transmitted);
        if (e >= 0) {
            k.f3dbHz = crossing(below, searched[i].x, e);
            return k;
        }
    }
    // Beyond the band's edge the search steps on by 1 % at a time.
    double before = 1;
    for (int step = 1; step <= 1400; ++step) {
        const double x = std::pow(1.01, step);
        const double e = excessOf(probe.at(frequencyAtVariable(r, x, searchUpper)).transmitted);
        if (e >= 0) {
            k.f3dbHz = crossing(before, x, e);
            return k;
        }
        before = x;
    }
    return k;
}

} // namespace analysis
