// The frequencies where an arm of a ladder blocks the signal.
#include "ladder/blocking_frequencies.h"

#include <cmath>
#include <numbers>

namespace ladder {

std::vector<double> blockingFrequencies(const Ladder& l) {
    std::vector<double> hz;
    for (const Arm& arm : l.arms) {
        const Network& n = arm.network;
        // A parallel network is open at resonance and blocks in series; a series one shorts the
        // signal in a shunt arm.
        if (n.form != (arm.placement == Placement::Series ? Network::Form::Parallel : Network::Form::Series)) continue;
        // Either order of the two parts matches, once per pair; 1 uH with 1 nF gives about 5.03
        // MHz.
        for (const Network& a : n.parts)
            for (const Network& b : n.parts)
                if (a.isPart() && b.isPart() && a.kind == PartKind::Inductor && b.kind == PartKind::Capacitor &&
                    a.value > 0 && b.value > 0)
                    hz.push_back(1 / (2 * std::numbers::pi * std::sqrt(a.value * b.value)));
    }
    // In arm order, unsorted, with duplicates kept.
    return hz;
}

} // namespace ladder
