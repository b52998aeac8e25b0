// The text listing of a design made in double precision (a band design, an
// engine design): the band, then each variant
// with its ends, one line per arm (placement, how its parts are combined and
// every value), and how far apart its inductances and its capacitances are.
#pragma once

#include <string>

#include "ladder/design.h"

namespace exports {

std::string ladderListing(const ladder::Design& design);
// One variant: its number and ends, one line per arm, the spread lines.
std::string variantListing(int number, const ladder::Ladder& ladder);

// The band line: "Band-pass  f1= ...  f2= ...  f0= ...  bw= ... Hz".
std::string bandHeadingLine(const ladder::DesignSummary& summary);

// A value as the calculator lists element values: a sign position, one
// digit, four decimals and the exponent (" 2.3420E-05").
std::string listedNumber(double value);

} // namespace exports
