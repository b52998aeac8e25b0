// The printed report: the "Print results" offer, the printed blocks, the
// one-time printer set-up and the closing form feed.
#pragma once

#include "console/console.h"
#include "record/design_record.h"

void offerPrintedReport(DesignRecord& record, Console& console);
void sendPrinterSetup(DesignRecord& record, Console& console);
// The form feed at the end of a run that printed anything (12, 13, 10).
void sendClosingFormFeed(DesignRecord& record, Console& console);
