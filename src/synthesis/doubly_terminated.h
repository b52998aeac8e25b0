// The prototype of a ladder with a resistor at both ends, including the
// even-order Chebyshev limit on the load resistance.
#pragma once

#include "record/design_record.h"

// What the even-order limit did to the load resistance: the dialogue shows
// it as two lines ("Filter not realizable with RL=...", then the maximum or
// minimum value it took instead).
struct LoadAdjustment {
    bool unrealizable = false; // the asked load cannot be reached (the first line)
    float requestedRL = 0;     // the load resistance asked for
    bool replaced = false;     // RL now holds the nearest realizable value (the second line)
    bool maximum = false;  // RL was lowered to the largest realizable value (else raised to the smallest)
    float RL = 0;          // the value it took instead
};

// Replaces RL by the nearest realizable value when the asked one cannot be
// reached, and says so in the adjustment.
void checkEvenOrderRealizability(DesignRecord& record, LoadAdjustment& adjustment);
// The adjustment is filled in as soon as it is made, so that a caller that
// catches a later failure of the recurrence can still show it.
void synthesizeDoubly(DesignRecord& record, LoadAdjustment& adjustment);
