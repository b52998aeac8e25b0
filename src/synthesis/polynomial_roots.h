// The roots of a real polynomial of the ladder synthesis, in either arithmetic.
#pragma once

#include <complex>
#include <vector>

#include "synthesis/polynomial.h"

namespace synthesis {

// Every root of p (degree 1 or more), with multiplicity: roots at zero
// exactly, the others by the Aberth-Ehrlich iteration, which converges for
// all roots at once and has no deflation to lose digits in. A double root
// comes out to about half the digits of the arithmetic, still some 25.
// `estimates` (one for each root, in doubles, from a closed form; none
// when empty) seed libqd's arithmetics' Newton steps; the iteration still
// decides where they do not settle, and the wide one never reads them.
template <class Real>
std::vector<ComplexOf<Real>> roots(const Polynomial<Real>& p,
                                   const std::vector<std::complex<double>>& estimates = {});

} // namespace synthesis
