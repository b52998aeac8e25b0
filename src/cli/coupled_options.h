// The options that ask for a band-pass as coupled resonators, and their
// refusals.
#pragma once

#include <optional>

#include "cli/design_options.h"
#include "design/coupled_design.h"

void addCoupledOptions(CLI::App& design, DesignOptions& options);

// Empty for the part-by-part transformation. Throws OptionRefusal for what
// the coupled forms refuse: the options on another filter type or with the
// transformation, both resonator values, a value not above 0, an elliptic
// or singly terminated design.
std::optional<CoupledRequest> coupledRequestOf(const DesignOptions& options);
