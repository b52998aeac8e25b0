// The refinement of coupled-resonator ladders.
#include "analysis/coupled_refine.h"

namespace analysis {

RefineOutcome refineCoupled(const ladder::Ladder& start, const ladder::Ladder&, const ladder::Band&,
                            ladder::Topology, ladder::PartKind) {
    return {start, 0, 0};
}

} // namespace analysis
