// The plot format: the loss of variant 1 (and of variant 2 where it
// differs) against log frequency, for a terminal of 80 columns and 24
// lines, in Unicode braille cells or in plain ASCII.
#pragma once

#include <string>

#include "export/response_writer.h"

namespace exports {

// Lines of at most 79 columns (code points), 23 lines in all.
std::string terminalPlot(const ladder::Design& design, const SweepRequest& request, bool unicode);

} // namespace exports
