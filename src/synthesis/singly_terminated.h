// The prototype of a ladder with one resistor; the other end is ideal.
#pragma once

#include "record/design_record.h"

void synthesizeSingly(DesignRecord& record);
