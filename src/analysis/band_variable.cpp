// The frequency transformations of the filter kinds, applied to a frequency
// rather than to the parts.
#include "analysis/band_variable.h"

#include <algorithm>
#include <cmath>

namespace analysis {

using ladder::FilterKind;

bool hasTwoBranches(FilterKind filter) { return filter == FilterKind::BandPass || filter == FilterKind::BandStop; }

// Inverse of variableAtFrequency on the chosen branch. A band-pass solves f - f0*f0/f = b*x for
// its positive root; the lower branch mirrors it about f0, so the two multiply to f0 squared. With
// f0 = 100, b = 20, x = 1: half = 10, giving about 110.5 and 90.5, 20 apart.
double frequencyAtVariable(const FigureRequest& r, double x, bool upper) {
    const double f0 = r.fcHz, b = r.bandwidthHz;
    switch (r.filter) {
    case FilterKind::LowPass: return f0 * x;
    case FilterKind::HighPass: return f0 / std::max(x, 1e-9);
    case FilterKind::BandPass: {
        const double half = b * x / 2, above = half + std::sqrt(half * half + f0 * f0);
        return upper ? above : f0 * f0 / above;
    }
    case FilterKind::BandStop: {
        // The band-stop variable is the reciprocal, so the offset shrinks as x grows; the floor
        // avoids dividing by zero at x = 0.
        const double half = b / (2 * std::max(x, 1e-9)), above = half + std::sqrt(half * half + f0 * f0);
        return upper ? above : f0 * f0 / above;
    }
    }
    return f0 * x;
}

double variableAtFrequency(const FigureRequest& r, double hz) {
    const double f0 = r.fcHz, b = r.bandwidthHz, f = std::max(std::fabs(hz), 1e-300);
    switch (r.filter) {
    case FilterKind::LowPass: return f / f0;
    case FilterKind::HighPass: return f0 / f;
    case FilterKind::BandPass: return std::fabs(f - f0 * f0 / f) / b;
    case FilterKind::BandStop: return b / std::max(std::fabs(f - f0 * f0 / f), 1e-300);
    }
    return f / f0;
}

} // namespace analysis
