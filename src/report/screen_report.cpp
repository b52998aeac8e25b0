// Placeholder until this part is built.
#include "report/screen_report.h"
#include <cstdlib>

void showPrototypeReport(DesignRecord&, Console&) { std::abort(); }
void showVariantReport(DesignRecord&, Console&, int16_t) { std::abort(); }
void writeElementListing(DesignRecord&, Console&, OutputChannel, int16_t) { std::abort(); }
