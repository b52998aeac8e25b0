// The csv format (RFC 4180: CRLF line ends, "." as the decimal point): one
// row per part of both variants.
#pragma once

#include <string>
#include <string_view>

#include "analysis/buildable.h"
#include "ladder/design.h"

namespace exports {

// Header "variant,position,name,kind,placement,value". A part inside a
// combination has its arm's position and its path in it ("3.1", "3.2").
// With standard values the rows gain "exact,error_percent".
std::string designCsv(const ladder::Design& design, const analysis::BuildReport* build = nullptr);
// The rows alone (no header, no standard values), each between before and
// after and ended by CRLF, appended to out: a batch's rows.
void appendCsvRows(std::string& out, const ladder::Design& design, std::string_view before, std::string_view after);

} // namespace exports
