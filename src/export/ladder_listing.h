// The text listing of a design made in double precision (a band design, an
// engine design): the band, then each variant
// with its ends, one line per arm (placement, how its parts are combined and
// every value), and how far apart its inductances and its capacitances are.
#pragma once

#include <string>

#include "export/part_value_text.h"
#include "ladder/design.h"

namespace exports {

// How the listing writes values: as the calculator does (" 2.3420E-05"),
// or in engineering form with units (23.42 µH), as --values eng asks.
struct ListingValues {
    bool engineering = false;
    Charset charset = Charset::Ascii;
};

std::string ladderListing(const ladder::Design& design, ListingValues values = {});
// One variant: its number and ends, one line per arm, the spread lines.
std::string variantListing(int number, const ladder::Ladder& ladder, ListingValues values = {});
// The listing text of a design made with the calculator's number form,
// each ladder block and band heading rewritten in engineering form; the
// ladders are the ones the listing was made from.
std::string engineeringListing(const std::string& listing, const ladder::Design& design,
                               const std::vector<ladder::Ladder>& listed, Charset charset);

// The band line: "Band-pass  f1= ...  f2= ...  f0= ...  bw= ... Hz".
std::string bandHeadingLine(const ladder::DesignSummary& summary);

// A value as the calculator lists element values: a sign position, one
// digit, four decimals and the exponent (" 2.3420E-05").
std::string listedNumber(double value);

} // namespace exports
