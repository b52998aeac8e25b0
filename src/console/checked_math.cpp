// Placeholder until this part is built.
#include "console/checked_math.h"
#include <cstdlib>

Real checkedDivide(Real a, Real b, std::source_location) { return a / b; }
Real checkedLog(Real, std::source_location) { std::abort(); }
Real checkedSqrt(Real, std::source_location) { std::abort(); }
Real checkedExp(Real, std::source_location) { std::abort(); }
Real checkedPow(Real, Real, std::source_location) { std::abort(); }
float storeReal(Real x, std::source_location) { return static_cast<float>(x); }
int16_t storeInteger(Real, std::source_location) { std::abort(); }
