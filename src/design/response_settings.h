// The response part of a request as the analysis and the response writers
// take it: lossy parts, the stop-band frequency, the sweep and the
// Touchstone reference.
#pragma once

#include <optional>
#include <vector>

#include "analysis/response.h"
#include "design/design_request.h"
#include "ladder/design.h"

struct ResponseSettings {
    analysis::PartLosses losses;
    std::optional<double> stopHz;
    std::vector<double> frequencies; // the sweep, ascending
    double z0 = 50;                  // the Touchstone reference
    // A stop frequency or lossy parts asked for: the text listing shows the figures too.
    bool figuresAsked = false;
};

// Throws OptionRefusal for a bad value. Without withSweep the values are
// checked all the same but the sweep's frequencies are left empty.
ResponseSettings readResponseSettings(const DesignRequest& request, const ladder::Design& design,
                                      bool withSweep = true);

// What the figures of the design are measured against.
analysis::FigureRequest figureRequest(const ladder::Design& design, const ResponseSettings& settings);
