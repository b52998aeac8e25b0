// Placeholder until this part is built.
#include "synthesis/three_db_conversion.h"
#include <cstdlib>

void convertToThreeDb(DesignRecord&) { std::abort(); }
