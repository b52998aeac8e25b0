// The json format: one object holding the design, its prototype and its
// ladder variants.
#pragma once

#include <string>

#include "analysis/buildable.h"
#include "ladder/design.h"

namespace exports {

// With a build report: the standard values, figures and tolerances too.
std::string designJson(const ladder::Design& design, const analysis::BuildReport* build = nullptr);

} // namespace exports
