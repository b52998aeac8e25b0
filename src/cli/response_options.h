// The response options of `lcladder design`: lossy parts, the stop-band
// frequency, the sweep and the Touchstone reference, added to the command.
#pragma once

#include "cli/design_options.h"

// The parser is CLI11's; only the units that add options include it.
namespace CLI {
class App;
}

void addResponseOptions(CLI::App& design, DesignOptions& options);
