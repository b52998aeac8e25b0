// A design of a batch as its lines of output: a JSON Lines object, or the
// design's CSV rows with the line number in front and the error field
// behind; and the line of a design that was refused or failed.
#pragma once

#include <string>
#include <string_view>

#include "design/design_request.h"
#include "ladder/design.h"

// format: "json" or "csv"; withFigures: the json object carries each
// variant's key figures for the request's sweep and losses.
std::string designLine(const ladder::Design& design, const DesignRequest& request, long line, std::string_view format,
                       bool withFigures);
std::string refusedLine(long line, const std::string& error, std::string_view format);
