// The options that ask for a band-pass as coupled resonators.
#pragma once

#include "cli/design_options.h"

void addCoupledOptions(CLI::App& design, DesignOptions& options);
