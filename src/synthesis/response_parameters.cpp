// Placeholder until this part is built.
#include "synthesis/response_parameters.h"
#include <cstdlib>

void computeTerminationTerms(DesignRecord&) { std::abort(); }
void computeSineTerms(DesignRecord&) { std::abort(); }
void setButterworthResponse(DesignRecord&) { std::abort(); }
void computeChebyshevResponse(DesignRecord&) { std::abort(); }
