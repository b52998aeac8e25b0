// The parts of the report that the screen and the printer share: the
// prototype block and the heading line of a ladder variant, on either channel.
#pragma once

#include "console/console.h"
#include "record/design_record.h"

// The terminations line (or the singly terminated text), the insertion loss,
// the heading and the prototype values five to a line, and the closing line end.
void writePrototypeBlock(DesignRecord& record, Console& console, OutputChannel channel);
// The resistances of a variant heading, without ending the line: "RS=" and
// "RL=" at column 21 for a doubly terminated design, the singly terminated
// heading with the resistor's text otherwise.
void writeVariantHeading(DesignRecord& record, Console& console, OutputChannel channel);
