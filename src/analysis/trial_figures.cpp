// The samples and searches go through the search probe of the response
// engine, as the key figures do. Between two resistors and with lossless
// parts the return loss follows from the loss (|S11|^2 = 1 - |S21|^2), so
// its extreme is read off the loss.
#include "analysis/trial_figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/band_variable.h"

namespace analysis {

using namespace ladder;

namespace {

constexpr int kSamples = kTrialSamples;
constexpr double kHalfPi = std::numbers::pi / 2;

double phiAt(int i) { return kHalfPi * i / (kSamples - 1); }

double returnLossFromLoss(double lossDb) {
    const double reflected = -std::expm1(-lossDb * (std::numbers::ln10 / 10)); // |S11|^2
    if (!(reflected > 0)) return kMaxLossDb;
    return std::min(-10 * std::log10(reflected), kMaxLossDb);
}

// The vertex of the parabola through three points, kept inside [a, c].
double vertex(double a, double fa, double b, double fb, double c, double fc) {
    const double p = (b - a) * (fb - fc), q = (b - c) * (fb - fa);
    const double denominator = p - q;
    if (denominator == 0 || !std::isfinite(denominator)) return b;
    const double v = b - 0.5 * ((b - a) * p - (b - c) * q) / denominator;
    return std::isfinite(v) ? std::clamp(v, a, c) : b;
}

struct Extreme {
    double phi = 0, value = 0;
};

// The largest value of f near sample i (a local maximum of the samples):
// two parabola steps.
template <typename F> Extreme refinedMaximum(const F& f, const std::array<double, kSamples>& values, int i) {
    if (i <= 0 || i >= kSamples - 1) {
        const int at = std::clamp(i, 0, kSamples - 1);
        return {phiAt(at), values[at]};
    }
    double a = phiAt(i - 1), b = phiAt(i), c = phiAt(i + 1);
    double fa = values[i - 1], fb = values[i], fc = values[i + 1];
    Extreme best{b, fb};
    for (int step = 0; step < 2; ++step) {
        const double v = vertex(a, fa, b, fb, c, fc);
        if (v == b) break;
        const double fv = f(v);
        if (fv > best.value) best = {v, fv};
        if (v < b) {
            if (fv >= fb) c = b, fc = fb, b = v, fb = fv;
            else a = v, fa = fv;
        } else {
            if (fv >= fb) a = b, fa = fb, b = v, fb = fv;
            else c = v, fc = fv;
        }
    }
    return best;
}

} // namespace

TrialSamples::TrialSamples(const FigureRequest& r, const PartLosses& losses) : request_(r), losses_(losses) {
    for (int i = 0; i < kSamples; ++i) sines_[i] = std::sin(phiAt(i));
    for (bool upper : {true, false}) {
        if (!upper && !hasTwoBranches(r.filter)) break;
        std::vector<double> frequencies(kSamples);
        for (int i = 0; i < kSamples; ++i) frequencies[i] = frequencyAtVariable(r, sines_[i], upper);
        terms_[upper ? 0 : 1] = FrequencyTerms(frequencies);
    }
}

TrialMeter::TrialMeter(const TrialSamples& samples, const Ladder& l)
    : samples_(samples), ladder_(l), probe_(l, samples.losses()) {}

KeyFigures trialFigures(const Ladder& l, const FigureRequest& r, const PartLosses& losses) {
    const TrialSamples samples(r, losses);
    return TrialMeter(samples, l).measure();
}

KeyFigures TrialMeter::measure() {
    const Ladder& l = ladder_;
    const FigureRequest& r = samples_.request_;
    const PartLosses& losses = samples_.losses_;
    probe_.refresh();
    const ResponseProbe& probe = probe_;
    KeyFigures k;
    k.lossAtFcDb = lossAtCentreDb(l, r, losses);
    if (r.stopHz) k.attenuationAtStopDb = ladderLossDb(l, *r.stopHz, losses);
    const bool fromLoss = l.source.isResistance() && l.load.isResistance() && losses.inductorQ == 0 &&
                          losses.capacitorQ == 0;

    double passMin = kMaxLossDb, largestPeak = -kMaxLossDb, passMax = -kMaxLossDb, returnMin = kMaxLossDb;
    std::array<std::array<double, kSamples>, 2> branchLoss{}; // upper, lower
    // The 3 dB point is sought on the first branch, as the key figures do:
    // the upper one of a band-pass, the lower one of a band-stop.
    const bool searchUpper = r.filter != FilterKind::BandStop;
    // The peaks of the searched branch, outwards: at most one a sample.
    std::array<Extreme, kSamples> peaks;
    size_t peakCount = 0;
    // A band-pass's centre is a maximum only if the loss falls away from it
    // on both branches (upper, lower).
    const bool joined = r.filter == FilterKind::BandPass;
    std::array<bool, 2> middleFalls{false, false};
    double middleHeight = -kMaxLossDb;
    for (bool upper : {true, false}) {
        if (!upper && !hasTwoBranches(r.filter)) break;
        const auto frequency = [&](double phi) { return frequencyAtVariable(r, std::sin(phi), upper); };
        const auto loss = [&](double phi) { return probe.lossDb(frequency(phi)); };
        const auto minusLoss = [&](double phi) { return -loss(phi); };
        const auto minusReturnLoss = [&](double phi) { return -powerRatioDb(probe.at(frequency(phi)).reflected); };
        std::array<double, kSamples> lossAt{}, minusLossAt{}, minusReturnAt{};
        std::array<PowerRatios, kSamples> power{};
        probe.at(samples_.terms_[upper ? 0 : 1], power.data(), !fromLoss);
        for (int i = 0; i < kSamples; ++i) {
            lossAt[i] = powerRatioDb(power[i].transmitted);
            if (!fromLoss) minusReturnAt[i] = -powerRatioDb(power[i].reflected);
        }
        for (int i = 0; i < kSamples; ++i) minusLossAt[i] = -lossAt[i];
        branchLoss[upper ? 0 : 1] = lossAt;

        const int lowest = static_cast<int>(std::min_element(lossAt.begin(), lossAt.end()) - lossAt.begin());
        passMin = std::min(passMin, -refinedMaximum(minusLoss, minusLossAt, lowest).value);
        passMax = std::max(passMax, *std::max_element(lossAt.begin(), lossAt.end()));
        for (int i = 0; i + 1 < kSamples; ++i) {
            const bool peak = lossAt[i] > lossAt[i + 1] && (i == 0 || lossAt[i] >= lossAt[i - 1]);
            if (!peak) continue;
            const Extreme e = refinedMaximum(loss, lossAt, i);
            if (i == 0 && joined) {
                middleFalls[upper ? 0 : 1] = true;
                middleHeight = std::max(middleHeight, e.value);
            } else {
                largestPeak = std::max(largestPeak, e.value);
            }
            passMax = std::max(passMax, e.value);
            if (upper == searchUpper) peaks[peakCount++] = e;
        }
        if (!fromLoss) {
            const int worst =
                static_cast<int>(std::max_element(minusReturnAt.begin(), minusReturnAt.end()) - minusReturnAt.begin());
            returnMin = std::min(returnMin, -refinedMaximum(minusReturnLoss, minusReturnAt, worst).value);
        }
    }
    // The smallest return loss is where the loss is largest.
    k.minReturnLossDb = fromLoss ? returnLossFromLoss(passMax) : returnMin;
    if (middleFalls[0] && middleFalls[1]) largestPeak = std::max(largestPeak, middleHeight);
    // Below 1e-9 dB a "ripple" is the rounding of a flat loss.
    k.rippleDb = largestPeak > passMin + 1e-9 ? largestPeak - passMin : 0;

    // From the middle outwards on the first branch until the loss reaches
    // the 3 dB level (a sample at or above it, or a refined peak between
    // two samples that rises above it), then false position (Illinois)
    // between the two x.
    const bool upper = searchUpper;
    const double level = passMin + 3.01;
    const auto excess = [&](double x) { return probe.lossDb(frequencyAtVariable(r, x, upper)) - level; };
    const std::array<double, kSamples>& samples = branchLoss[upper ? 0 : 1];
    double a = 0, fa = samples[0] - level;
    size_t nextPeak = 0;
    for (int i = 0; i < kSamples + 1400; ++i) {
        double x = i < kSamples ? samples_.sines_[i] : std::pow(1.01, i - kSamples + 1);
        double fx = i < kSamples ? samples[i] - level : excess(x);
        if (i > 0 && i < kSamples) {
            while (nextPeak < peakCount && peaks[nextPeak].phi <= phiAt(i - 1)) ++nextPeak;
            if (nextPeak < peakCount && peaks[nextPeak].phi < phiAt(i) && peaks[nextPeak].value >= level) {
                x = std::sin(peaks[nextPeak].phi);
                fx = peaks[nextPeak].value - level;
            }
        }
        if (fx < 0) {
            a = x, fa = fx;
            continue;
        }
        double b = x, fb = fx;
        if (i == 0) {
            k.f3dbHz = r.filter == FilterKind::BandPass ? r.fcHz : 0;
            break;
        }
        // The weights of false position; ta and tb keep the true values.
        double ta = fa, tb = fb;
        int side = 0;
        for (int step = 0; step < 60 && b - a > 1e-13 * b; ++step) {
            double m = (a * fb - b * fa) / (fb - fa);
            if (!(m > a && m < b)) m = (a + b) / 2;
            const double fm = excess(m);
            if (fm >= 0) {
                b = m, fb = tb = fm;
                if (side == 1) fa /= 2;
                side = 1;
            } else {
                a = m, fa = ta = fm;
                if (side == -1) fb /= 2;
                side = -1;
            }
            if (fm == 0) break;
        }
        k.f3dbHz = frequencyAtVariable(r, std::fabs(ta) < std::fabs(tb) ? a : b, upper);
        break;
    }
    return k;
}

} // namespace analysis
