// Placeholder until this part is built.
#include "synthesis/hyperbolic.h"
#include <cstdlib>

Real fnSinh(float) { std::abort(); }
Real fnCosh(float) { std::abort(); }
Real fnCoth(float) { std::abort(); }
Real fnAsinh(float) { std::abort(); }
Real fnAcosh(float) { std::abort(); }
