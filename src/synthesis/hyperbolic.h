// The hyperbolic helpers: each takes one 32-bit argument and evaluates one
// fixed closed formula in long double, unrounded.
#pragma once

#include "console/checked_math.h"

Real fnSinh(float x);  // (exp(x) - exp(-x)) / 2
Real fnCosh(float x);  // (exp(x) + exp(-x)) / 2
Real fnCoth(float x);  // 2 / (exp(2x) - 1) + 1
Real fnAsinh(float x); // ln(sqrt(x * x + 1) + x)
Real fnAcosh(float x); // ln(sqrt(x * x - 1) + x)
