// Sweep spacing. Each point is computed from its index, not accumulated,
// so the last point is the end asked for and no rounding builds up.
#include "analysis/sweep.h"

#include <cmath>

namespace analysis {

std::vector<double> sweepFrequencies(double fromHz, double toHz, int points, bool linear) {
    std::vector<double> f(static_cast<size_t>(points));
    const double steps = points - 1;
    for (int i = 0; i < points; ++i) {
        const double t = i / steps;
        f[i] = linear ? fromHz + (toHz - fromHz) * t : fromHz * std::pow(toHz / fromHz, t);
    }
    f.front() = fromHz;
    f.back() = toHz;
    return f;
}

} // namespace analysis
