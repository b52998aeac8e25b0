// The json format: one object holding the design, its prototype and its
// ladder variants.
#pragma once

#include <string>

#include "ladder/design.h"

namespace exports {

std::string designJson(const ladder::Design& design);

} // namespace exports
