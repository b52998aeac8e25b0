// A Butterworth or Chebyshev low- or high-pass design made by the
// calculator's own arithmetic: the answers go through the same design pass
// and the same 32-bit record as in the dialogue, so the numbers are the
// dialogue's to the bit.
#pragma once

#include <string>
#include <variant>

#include "design/design_pass.h"
#include "ladder/design.h"

// The design, or the dialogue's refusal of an answer. A run-time failure
// of a step is thrown as RunTimeError.
std::variant<ladder::Design, std::string> designClosedForm(const DesignAnswers& answers,
                                                           ladder::Listing listing = ladder::Listing::Made);
