// From the record's variant arrays to the ladder model. A low-pass ladder
// has its inductors in series and its capacitors as shunts; a high-pass
// ladder the other way round.
#include "ladder/record_ladder.h"

#include <algorithm>
#include <string>

#include "ladder/variant_layout.h"

using namespace ladder;

namespace {

// The ends a singly terminated heading names (its index 1-4): the resistor
// at the source with an open or shorted load, or at the load with an ideal
// current or voltage source.
void singlyEnds(Ladder& l, int16_t heading, double resistance) {
    switch (heading) {
    case 1: l.source = End::resistor(resistance); l.load = End::ideal(End::Kind::Open); break;
    case 2: l.source = End::resistor(resistance); l.load = End::ideal(End::Kind::Short); break;
    case 3: l.source = End::ideal(End::Kind::IdealCurrent); l.load = End::resistor(resistance); break;
    default: l.source = End::ideal(End::Kind::IdealVoltage); l.load = End::resistor(resistance); break;
    }
}

} // namespace

Ladder variantLadder(const DesignRecord& r, int16_t variant) {
    Ladder l;
    l.filter = r.Type == HighPass ? FilterKind::HighPass : FilterKind::LowPass;
    l.precision = Precision::Single;
    if (r.termination == Singly) {
        singlyEnds(l, singlyHeadingIndex(r, variant), r.RS);
    } else {
        l.source = End::resistor(r.RS);
        l.load = End::resistor(r.RL);
    }
    const int16_t column = listingTableColumn(r, variant);
    l.arms.reserve(static_cast<size_t>(std::max<int16_t>(0, std::min<int16_t>(r.N, kMaxOrder))));
    for (int k = 1; k <= r.N && k <= kMaxOrder; ++k) {
        const bool inductor = elementKindAt(r, column, k) == 1;
        const bool series = inductor == (l.filter == FilterKind::LowPass);
        Arm arm;
        arm.name = (inductor ? "L" : "C") + std::to_string(k);
        arm.placement = series ? Placement::Series : Placement::Shunt;
        arm.network = Network::part(inductor ? PartKind::Inductor : PartKind::Capacitor, r.ladderValue[variant][k]);
        l.arms.push_back(std::move(arm));
    }
    return l;
}
