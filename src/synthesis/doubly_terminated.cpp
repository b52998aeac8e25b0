// Placeholder until this part is built.
#include "synthesis/doubly_terminated.h"
#include <cstdlib>

void checkEvenOrderRealizability(DesignRecord&, Console&) { std::abort(); }
void synthesizeDoubly(DesignRecord&, Console&) { std::abort(); }
