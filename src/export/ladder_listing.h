// The text listing of a transformed design: the band, then each variant
// with its ends, one line per arm (placement, how its parts are combined and
// every value), and how far apart its inductances and its capacitances are.
#pragma once

#include <string>

#include "ladder/design.h"

namespace exports {

std::string ladderListing(const ladder::Design& design);

// A value as the calculator lists element values: a sign position, one
// digit, four decimals and the exponent (" 2.3420E-05").
std::string listedNumber(double value);

} // namespace exports
