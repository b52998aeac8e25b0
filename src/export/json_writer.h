// The json format: one object holding the design, its prototype and its
// ladder variants.
#pragma once

#include <string>

#include "ladder/design.h"

namespace exports {

std::string designJson(const ladder::Design& design);
// The same object on one line with "line" first, for a line of a batch.
std::string designJsonLine(const ladder::Design& design, long line);
// {"line": line, "error": message} on one line.
std::string errorJsonLine(long line, const std::string& message);

} // namespace exports
