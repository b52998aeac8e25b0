// The csv format (RFC 4180: CRLF line ends, "." as the decimal point): one
// row per part of both variants.
#pragma once

#include <string>

#include "analysis/buildable.h"
#include "ladder/design.h"

namespace exports {

// Header "variant,position,name,kind,placement,value". A part inside a
// combination has its arm's position and its path in it ("3.1", "3.2").
// With standard values the rows gain "exact,error_percent".
std::string designCsv(const ladder::Design& design, const analysis::BuildReport* build = nullptr);

} // namespace exports
