// The hyperbolic helpers of the synthesis: each evaluates its one closed
// formula, in the order written, from a 32-bit argument in long double, and
// returns the result unrounded; the caller rounds when it stores it.
#include "synthesis/hyperbolic.h"

Real fnSinh(float x) {
    const Real v = x;
    return (checkedExp(v) - checkedExp(-v)) / 2;
}

Real fnCosh(float x) {
    const Real v = x;
    return (checkedExp(v) + checkedExp(-v)) / 2;
}

// exp(2x), plus -1, 2 divided by that, plus 1: an argument of 0 divides by zero.
Real fnCoth(float x) {
    const Real v = x;
    return checkedDivide(2, checkedExp(2 * v) + -1) + 1;
}

Real fnAsinh(float x) {
    const Real v = x;
    return checkedLog(checkedSqrt(v * v + 1) + v);
}

// Below 1 the square root has a negative operand.
Real fnAcosh(float x) {
    const Real v = x;
    return checkedLog(checkedSqrt(v * v - 1) + v);
}
