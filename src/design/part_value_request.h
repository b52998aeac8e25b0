// The standard values, re-tuning and Monte Carlo run of part tolerances a
// request asks for, checked.
#pragma once

#include <string>
#include <variant>

#include "analysis/buildable.h"
#include "design/design_request.h"

// The request, or the message refusing a value (exit status 2).
// hasStop: whether a stop frequency was given (--min-attenuation needs it).
std::variant<analysis::BuildRequest, std::string> partValueRequest(const DesignRequest::Parts& parts, bool hasStop);
