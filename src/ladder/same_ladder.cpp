// Ladders compared part by part, nested combinations included.
#include "ladder/same_ladder.h"

#include <cmath>

namespace ladder {

namespace {

constexpr double kSameValue = 1e-5;

// The tolerance scales with the larger magnitude, so picofarads and ohms are judged alike: 50 and
// 50.0004 match (0.0004 against 0.0005), 50 and 50.001 do not. Zero matches only zero.
bool near(double a, double b) { return std::fabs(a - b) <= kSameValue * std::max(std::fabs(a), std::fabs(b)); }

bool sameNetwork(const Network& a, const Network& b) {
    // Equal child counts let the loop below index both lists; children are compared in order, so L
    // then C differs from C then L.
    if (a.form != b.form || a.parts.size() != b.parts.size()) return false;
    if (a.isPart()) return a.kind == b.kind && near(a.value, b.value);
    for (size_t i = 0; i < a.parts.size(); ++i)
        if (!sameNetwork(a.parts[i], b.parts[i])) return false;
    return true;
}

bool sameEnd(const End& a, const End& b) { return a.kind == b.kind && (!a.isResistance() || near(a.resistance, b.resistance)); }

} // namespace

// Arm names, filter kind and precision are not compared.
bool sameLadder(const Ladder& a, const Ladder& b) {
    if (!sameEnd(a.source, b.source) || !sameEnd(a.load, b.load) || a.arms.size() != b.arms.size()) return false;
    for (size_t i = 0; i < a.arms.size(); ++i)
        if (a.arms[i].placement != b.arms[i].placement || !sameNetwork(a.arms[i].network, b.arms[i].network))
            return false;
    return true;
}

} // namespace ladder
