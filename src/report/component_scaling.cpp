// Placeholder until this part is built.
#include "report/component_scaling.h"
#include <cstdlib>

void scaleDoubly(DesignRecord&) { std::abort(); }
void scaleSingly(DesignRecord&) { std::abort(); }
