// The roots of a real polynomial of the ladder synthesis, in either arithmetic.
#pragma once

#include <vector>

#include "synthesis/polynomial.h"

namespace synthesis {

// Every root of p (degree 1 or more), with multiplicity: roots at zero
// exactly, the others by the Aberth-Ehrlich iteration, which converges for
// all roots at once and has no deflation to lose digits in. A double root
// comes out to about half the digits of the arithmetic, still some 25.
template <class Real>
std::vector<ComplexOf<Real>> roots(const Polynomial<Real>& p);

} // namespace synthesis
