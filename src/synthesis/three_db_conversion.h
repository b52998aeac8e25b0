// Rescales a Chebyshev prototype so that its 3 dB point falls at 1 rad/s.
#pragma once

#include "record/design_record.h"

void convertToThreeDb(DesignRecord& record);
