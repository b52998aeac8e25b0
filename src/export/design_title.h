// One line naming a design, for the titles and comments of the response
// outputs: "Butterworth low-pass filter, N=5, doubly terminated, Fc=1 MHz,
// RS=50 ohm, RL=50 ohm".
#pragma once

#include <string>

#include "analysis/response.h"
#include "ladder/design.h"

namespace exports {

std::string designTitle(const ladder::Design& design);
// "low-pass", "high-pass", "band-pass", "band-stop".
const char* filterWords(ladder::FilterKind filter);
// "inductor Q 50, capacitor Q lossless"
std::string lossesText(const analysis::PartLosses& losses);

} // namespace exports
