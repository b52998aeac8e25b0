// The band of a band-pass or band-stop design from its request: the edges
// f1 and f2, or the centre f0 and the width bw, with the centre the
// geometric mean of the edges (f0^2 = f1 f2, bw = f2 - f1).
#pragma once

#include <string>
#include <variant>

#include "design/design_request.h"
#include "ladder/design.h"

// The band, or the refusal of the values that give it.
std::variant<ladder::Band, std::string> bandOfRequest(const DesignRequest& request);
