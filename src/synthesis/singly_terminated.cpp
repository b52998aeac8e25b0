// Placeholder until this part is built.
#include "synthesis/singly_terminated.h"
#include <cstdlib>

void synthesizeSingly(DesignRecord&) { std::abort(); }
