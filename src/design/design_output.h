// A design written in one of the output formats, byte for byte what the
// design command writes: text, json, csv, spice, response, plot, svg,
// touchstone, schematic, schematic-svg, kicad, ltspice.
#pragma once

#include <string>
#include <string_view>

#include "analysis/buildable.h"
#include "design/design_request.h"
#include "ladder/design.h"

// The values of the text listings: as the calculator writes them
// (1.2703E-05) or with engineering prefixes (12.7 uH).
enum class ListingValues { Exponent, Engineering };

// The design in the format (the request's sweep, losses and variant apply).
// The text format needs the design made with its listing.
std::string designOutput(const ladder::Design& design, const DesignRequest& request, std::string_view format,
                         ListingValues values, const analysis::BuildReport* build);

// A request designed and written: the bytes, or the refusal (status 2) or
// failure (status 1) of the design.
struct DesignBytes {
    std::string text;
    std::string error;
    int status = 0;
};
DesignBytes designBytes(const DesignRequest& request, std::string_view format,
                        ListingValues values = ListingValues::Exponent);
