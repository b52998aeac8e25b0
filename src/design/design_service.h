// The design service: a design from a typed request, checked in one place,
// and the analysis of the design the request asked for. Every front end
// (the command line, a batch line, a program linking the library) calls it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/buildable.h"
#include "analysis/response.h"
#include "design/design_request.h"
#include "ladder/design.h"

// One design from its request: the design, or what stopped it, with the
// exit status that goes with it (1 a run-time failure, 2 a refused value).
struct DesignOutcome {
    std::optional<ladder::Design> design;
    // Standard values and tolerances, when the request asks for them.
    std::optional<analysis::BuildReport> build;
    std::string error;
    int status = 0;
};

// Butterworth and Chebyshev designs to order 12 go through the calculator's
// own arithmetic, the others through the synthesis engine; an automatic
// order is searched first and the design then made as if it had been
// given. Only the text listing needs Listing::Made.
DesignOutcome designFor(const DesignRequest& request, ladder::Listing listing = ladder::Listing::Made);

// The key figures of each variant, for the sweep and losses of the request
// (which designFor has already accepted).
std::vector<analysis::KeyFigures> designFigures(const ladder::Design& design, const DesignRequest& request);
