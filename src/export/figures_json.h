// The key figures of one ladder as a json object, the same wherever a
// design's json shows figures (a variant's "figures", "figures_exact").
#pragma once

#include <nlohmann/json.hpp>

#include "analysis/response.h"

namespace exports {

// The figures as computed (doubles); a 3 dB point never reached is null.
nlohmann::ordered_json figuresJson(const analysis::KeyFigures& figures);

} // namespace exports
