// The json format: one object holding the design, its prototype and its
// ladder variants, and the key figures of each variant.
#pragma once

#include <string>

#include "analysis/buildable.h"
#include "analysis/response.h"
#include "ladder/design.h"

namespace exports {

// With figures (one per variant), each variant gains "figures"; with a
// build report, the standard values, the exact figures and the tolerances.
std::string designJson(const ladder::Design& design, const std::vector<analysis::KeyFigures>& figures = {},
                       const analysis::BuildReport* build = nullptr);
// The same object on one line with "line" first, for a line of a batch.
std::string designJsonLine(const ladder::Design& design, long line,
                           const std::vector<analysis::KeyFigures>& figures = {});
// {"line": line, "error": message} on one line.
std::string errorJsonLine(long line, const std::string& message);

} // namespace exports
