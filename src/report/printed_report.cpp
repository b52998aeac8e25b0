// Placeholder until this part is built.
#include "report/printed_report.h"
#include <cstdlib>

void offerPrintedReport(DesignRecord&, Console&) { std::abort(); }
void sendPrinterSetup(DesignRecord&, Console&) { std::abort(); }
void sendClosingFormFeed(DesignRecord&, Console&) { std::abort(); }
