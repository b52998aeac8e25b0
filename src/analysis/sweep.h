// The frequencies of a sweep: log or linear spacing between two ends.
#pragma once

#include <vector>

namespace analysis {

// points >= 2 frequencies from fromHz to toHz, both included, ascending.
// Log spacing needs 0 < fromHz.
std::vector<double> sweepFrequencies(double fromHz, double toHz, int points, bool linear);

} // namespace analysis
