// The prototype block and the ladder variant blocks on the screen, and the
// element listing that the printed report shares.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "record/design_record.h"

void showPrototypeReport(DesignRecord& record, Console& console);
void showVariantReport(DesignRecord& record, Console& console, int16_t variant);
void writeElementListing(DesignRecord& record, Console& console, OutputChannel channel, int16_t variant);
