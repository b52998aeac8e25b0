// The design loop: the questions in their fixed order, the branches, and
// the calls to the design steps. Returns at the end of the run.
#pragma once

#include "console/console.h"
#include "record/design_record.h"

// Runs designs until the dialogue ends the run (endOfRun, including the end
// of the input). Run-time errors and the break key propagate to the caller.
void runDesignLoop(DesignRecord& record, Console& console);
