// The key figures measured quickly enough for a Monte Carlo run: the rules
// of keyFigures (the pass band in x = sin(phi), ripple as the largest local
// maximum above the pass-band minimum, the 3 dB point from the middle
// outwards) on 33 samples a branch, with each extreme refined by two
// parabola steps and the 3 dB point by false position. Some fifty loss
// evaluations instead of thousands; the figures agree with keyFigures to
// about a thousandth of a dB (tested).
//
// A Monte Carlo run measures many ladders against one request: the sample
// frequencies and their terms are worked out once (TrialSamples), and each
// thread measures its own trial ladder, changed in place trial by trial,
// through a probe bound to it (TrialMeter), allocating nothing per trial.
#pragma once

#include <array>

#include "analysis/response.h"

namespace analysis {

inline constexpr int kTrialSamples = 33;

// The samples of one request: for each branch its frequencies and their terms.
class TrialSamples {
public:
    explicit TrialSamples(const FigureRequest& request, const PartLosses& losses = {});
    const FigureRequest& request() const { return request_; }
    const PartLosses& losses() const { return losses_; }

private:
    friend class TrialMeter;
    FigureRequest request_;
    PartLosses losses_;
    std::array<FrequencyTerms, 2> terms_; // upper, lower
    std::array<double, kTrialSamples> sines_{};
};

// Measures one ladder again and again; samples and ladder must outlive it.
class TrialMeter {
public:
    TrialMeter(const TrialSamples& samples, const ladder::Ladder& ladder);
    // The figures of the ladder with its present part values.
    KeyFigures measure();

private:
    const TrialSamples& samples_;
    const ladder::Ladder& ladder_;
    ResponseProbe probe_;
};

KeyFigures trialFigures(const ladder::Ladder& ladder, const FigureRequest& request, const PartLosses& losses = {});

} // namespace analysis
