// Termination terms, parity and sine terms, and the Butterworth and
// Chebyshev response parameters shared by every prototype.
#pragma once

#include "record/design_record.h"

void computeTerminationTerms(DesignRecord& record);
void computeSineTerms(DesignRecord& record);
void setButterworthResponse(DesignRecord& record);
void computeChebyshevResponse(DesignRecord& record);
