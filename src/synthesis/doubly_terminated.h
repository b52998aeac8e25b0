// The prototype of a ladder with a resistor at both ends, including the
// even-order Chebyshev limit on the load resistance.
#pragma once

#include "console/console.h"
#include "record/design_record.h"

// Writes the two "not realizable" lines on the screen when it replaces RL.
void checkEvenOrderRealizability(DesignRecord& record, Console& console);
void synthesizeDoubly(DesignRecord& record, Console& console);
