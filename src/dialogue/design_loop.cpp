// Placeholder until this part is built.
#include "dialogue/design_loop.h"
#include <cstdlib>

void runDesignLoop(DesignRecord&, Console&) { std::abort(); }
