// The key figures of a design: loss at the cut-off, 3 dB point, ripple,
// return loss and the attenuation at a stop frequency, per variant.
#pragma once

#include "analysis/response.h"
#include "design/design_service.h"
