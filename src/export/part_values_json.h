// The json of standard values and tolerances, added to a design's json:
// each part's "exact" value and "error_percent" next to its chosen "value",
// each variant's "figures" (the chosen ladder), "figures_exact", "retune"
// and "tolerance", and a top-level "standard_values" saying what was asked.
#pragma once

#include <nlohmann/json.hpp>

#include "analysis/buildable.h"
#include "ladder/design.h"

namespace exports {

void addPartValuesJson(nlohmann::ordered_json& root, const ladder::Design& design, const analysis::BuildReport& report);

} // namespace exports
