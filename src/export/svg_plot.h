// The svg format: loss and return loss against log frequency on one panel,
// group delay on a second, with grids, labelled axes, a legend and the
// design in the title; written directly as SVG 1.1 text.
#pragma once

#include <string>

#include "export/response_writer.h"

namespace exports {

std::string svgPlot(const ladder::Design& design, const SweepRequest& request);

} // namespace exports
