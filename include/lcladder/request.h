// lcladder's design request: the filter, response, ends, band, standard
// values, tolerances and sweep of one design, as numbers and enums.
#pragma once

#include "design/design_request.h"
