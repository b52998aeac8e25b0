// The text block of standard values and tolerances after the listing: each
// part's exact and chosen value with the error, the key figures of both
// ladders side by side, what re-tuning minimised, and the Monte Carlo
// percentiles and yield.
#pragma once

#include <string>

#include "analysis/buildable.h"
#include "export/ladder_listing.h"
#include "ladder/design.h"

namespace exports {

// values: the part values as the shortest decimals, or in engineering form
// (a standard value then reads as the series writes it: 270 nH).
std::string partValuesText(const ladder::Design& design, const analysis::BuildReport& report,
                           ListingValues values = {});

// What the re-tuning minimised, in words (also in the json).
std::string retuneMeasureText(const analysis::BuildReport& report);

// Error of the chosen value against the exact one, in percent, of the
// values as the outputs show them.
double errorPercent(double exact, double chosen, ladder::Precision precision);

} // namespace exports
