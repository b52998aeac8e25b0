// Whether two variants of a design are one ladder: an even order between
// equal resistors makes the second variant the first one again, up to the
// rounding of its values.
#pragma once

#include "ladder/ladder.h"

namespace ladder {

// Same ends, the same arms in the same places, and every value within
// 10 ppm (the 32-bit values of the two variants differ in their last digit).
bool sameLadder(const Ladder& a, const Ladder& b);

} // namespace ladder
