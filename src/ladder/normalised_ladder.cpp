// Putting the prototype back on a scaled low-pass variant.
#include "ladder/normalised_ladder.h"

namespace ladder {

NormalisedLadder normalisedVariant(const Ladder& lowPass, const std::vector<double>& g, bool singly, int index) {
    const bool fromLoad = singly ? !lowPass.source.isResistance() : index == 1;
    const End& levelEnd = fromLoad ? lowPass.load : lowPass.source;
    NormalisedLadder result{lowPass, levelEnd.resistance};
    Ladder& l = result.ladder;
    const auto normalise = [&](End& end) {
        if (end.isResistance()) end.resistance /= result.ohms;
    };
    normalise(l.source);
    normalise(l.load);
    const size_t n = l.arms.size();
    for (size_t k = 0; k < n && k < g.size(); ++k) {
        Network& part = l.arms[k].network;
        part.value = g[fromLoad ? n - 1 - k : k];
    }
    // The level's own end is exactly 1 ohm, whatever the division gave.
    (fromLoad ? l.load : l.source).resistance = 1;
    l.precision = Precision::Double;
    return result;
}

} // namespace ladder
