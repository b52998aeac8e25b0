// Scaling the prototype to the inductances and capacitances of both ladder
// variants for the cut-off frequency and resistances of the design.
#pragma once

#include "record/design_record.h"

void scaleDoubly(DesignRecord& record);
void scaleSingly(DesignRecord& record);
