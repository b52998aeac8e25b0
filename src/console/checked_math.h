// Checked arithmetic for the design steps. Formulas are evaluated in long
// double; storing a result into a 32-bit or 16-bit field, and the operations
// that can be undefined, go through these helpers, which raise the run-time
// error instead of letting an infinity or a NaN into the record.
#pragma once

#include <cstdint>
#include <source_location>

using Real = long double;

// a / b: "Division by zero" for a nonzero a over zero, "Overflow" for 0 / 0.
Real checkedDivide(Real a, Real b, std::source_location where = std::source_location::current());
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
float storeReal(Real x, std::source_location where = std::source_location::current());
// Rounds to the nearest 16-bit integer: "Overflow" outside -32768 to 32767.
int16_t storeInteger(Real x, std::source_location where = std::source_location::current());
