// Checked arithmetic: the operations of the design formulas that can be
// undefined or leave the range of a 32-bit real, and the two stores into the
// record's fields. Each fault raises the run-time error at the caller's line,
// so no infinity or NaN ever reaches the record.
#include "console/checked_math.h"

#include <cfloat>
#include <cmath>

#include "console/run_time_error.h"

namespace {

// "A real" of the record is a 32-bit float; a result past its largest value
// is an overflow even though long double could still hold it.
constexpr Real kLargestReal = FLT_MAX;

} // namespace

void raiseCheckFailure(const char* message, std::source_location where) { raiseRunTimeError(message, where); }

Real checkedLog(Real x, std::source_location where) {
    if (!(x > 0)) raiseRunTimeError("Illegal function call", where);
    return std::log(x);
}

Real checkedSqrt(Real x, std::source_location where) {
    if (!(x >= 0)) raiseRunTimeError("Illegal function call", where);
    return std::sqrt(x);
}

Real checkedExp(Real x, std::source_location where) {
    if (std::isnan(x)) raiseRunTimeError("Overflow", where);
    const Real result = std::exp(x);
    if (!(result <= kLargestReal)) raiseRunTimeError("Overflow", where);
    return result;
}

Real checkedPow(Real base, Real exponent, std::source_location where) {
    if (!(base >= 0) || std::isnan(exponent)) raiseRunTimeError("Illegal function call", where);
    if (base == 0) {
        if (exponent > 0) return 0;
        if (exponent == 0) return 1;
        raiseRunTimeError("Division by zero", where); // 0 to a negative power is 1 / 0
    }
    const Real result = std::pow(base, exponent);
    if (!(result <= kLargestReal)) raiseRunTimeError("Overflow", where);
    return result;
}
