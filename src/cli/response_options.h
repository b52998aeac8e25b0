// The response options of `lcladder design`: lossy parts, the stop-band
// frequency, the sweep and the Touchstone reference, added to the command
// and read into what the analysis and the response writers take.
#pragma once

#include <optional>
#include <string>
#include <vector>


#include "analysis/response.h"
#include "cli/design_options.h"
#include "design/refusal.h"
#include "ladder/design.h"

// The parser is CLI11's; only the units that add options include it.
namespace CLI {
class App;
}

struct ResponseSettings {
    analysis::PartLosses losses;
    std::optional<double> stopHz;
    std::vector<double> frequencies; // the sweep, ascending
    double z0 = 50;                  // the Touchstone reference
    // --stop, --ql or --qc given: the text format shows the figures too.
    bool figuresAsked = false;
};


void addResponseOptions(CLI::App& design, DesignOptions& options);

// Throws OptionRefusal for a bad value. Without withSweep the options are
// checked all the same but the sweep's frequencies are left empty.
ResponseSettings readResponseSettings(const DesignOptions& options, const ladder::Design& design,
                                      bool withSweep = true);

// What the figures of the design are measured against.
analysis::FigureRequest figureRequest(const ladder::Design& design, const ResponseSettings& settings);
