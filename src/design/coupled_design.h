// A band-pass design as coupled resonators: the design made from the
// low-pass prototype of the answers, every variant a coupled ladder with its
// approximation figures.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/design_request.h"
#include "ladder/coupled_resonators.h"
#include "ladder/design.h"
#include "ladder/normalised_ladder.h"

struct CoupledRequest {
    ladder::Topology topology = ladder::Topology::TopC;
    ladder::ResonatorChoice resonator;
    bool refine = false;
};

// Empty for the part-by-part transformation. Throws OptionRefusal for what
// the coupled forms refuse: the form on another filter type or with the
// transformation, both resonator values, a value not above 0, an elliptic
// or singly terminated design.
std::optional<CoupledRequest> coupledRequestOf(const DesignRequest& request);

// The coupled design of a low-pass design (at 1 rad/s) and the normalised
// ladders of its variants. A form that cannot realise the band is a
// RunTimeError naming the widest relative bandwidth it reaches.
ladder::Design coupledDesignOf(const ladder::Design& lowPass, const std::vector<ladder::NormalisedLadder>& normalised,
                               const ladder::Band& band, const CoupledRequest& request, ladder::Listing listing);

// Measures the approximation figures of every variant again (after its
// values have been replaced by standard ones).
void measureApproximations(ladder::Design& design);

// The lines a coupled variant adds to its listing: the form and resonator,
// the smallest and largest value of each kind, the approximation.
std::string coupledVariantLines(const ladder::Design& design, size_t variant);
