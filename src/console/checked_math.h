// Checked arithmetic for the design steps. Formulas are evaluated in long
// double; storing a result into a 32-bit or 16-bit field, and the operations
// that can be undefined, go through these helpers, which raise the run-time
// error instead of letting an infinity or a NaN into the record.
#pragma once

#include <cmath>
#include <cstdint>
#include <source_location>

using Real = long double;

// Raises the run-time error of a failed check at the caller's line; out of
// line, so that the checks below stay small enough to inline.
[[noreturn]] void raiseCheckFailure(const char* message, std::source_location where);

// a / b: "Division by zero" for a nonzero a over zero, "Overflow" for 0 / 0.
// The checks used in every design are inline: a long double passed to a
// function goes through memory, and its reload waits for the store.
inline Real checkedDivide(Real a, Real b, std::source_location where = std::source_location::current()) {
    if (b == 0) raiseCheckFailure(a == 0 ? "Overflow" : "Division by zero", where);
    return a / b;
}
// Natural logarithm: "Illegal function call" for zero or a negative argument.
Real checkedLog(Real x, std::source_location where = std::source_location::current());
// Square root: "Illegal function call" for a negative argument.
Real checkedSqrt(Real x, std::source_location where = std::source_location::current());
// Exponential: "Overflow" when the result is beyond the range of a real.
Real checkedExp(Real x, std::source_location where = std::source_location::current());
// base ^ exponent for a non-negative base (0 ^ e = 0 for e > 0):
// "Illegal function call" for a negative base.
Real checkedPow(Real base, Real exponent, std::source_location where = std::source_location::current());
// Rounds once to the nearest 32-bit real: "Overflow" when that is beyond the
// 32-bit range, or the value is not a number.
inline float storeReal(Real x, std::source_location where = std::source_location::current()) {
    // The conversion rounds to nearest; a value past the float range becomes
    // infinite, which is the overflow.
    const float stored = static_cast<float>(x);
    if (!std::isfinite(stored)) raiseCheckFailure("Overflow", where);
    return stored;
}
// Rounds to the nearest 16-bit integer: "Overflow" outside -32768 to 32767.
inline int16_t storeInteger(Real x, std::source_location where = std::source_location::current()) {
    if (!std::isfinite(x)) raiseCheckFailure("Overflow", where);
    // Round to nearest, halves to even, as an integer conversion of the
    // arithmetic does: the rounding mode is never changed, so rint rounds
    // so, and unlike nearbyint it does not save and restore the whole
    // floating-point environment for each call.
    const Real rounded = std::rint(x);
    if (rounded < -32768 || rounded > 32767) raiseCheckFailure("Overflow", where);
    return static_cast<int16_t>(rounded);
}
