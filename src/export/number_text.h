// Numbers in the exports: the shortest decimal that reads back to the same
// value, of the 32-bit real the calculator stored or of a double, in the
// C locale ("." as the decimal point) and never "nan" or "inf".
#pragma once

#include <string>

#include "ladder/ladder.h"

namespace exports {

// Shortest round-trip text of the value at the precision it was made in,
// in exponent form when that is shorter (2.342e-05, 50, 1000000).
std::string shortestText(double value, ladder::Precision precision);
// The value as a double that a JSON writer shows with the same digits:
// the shortest decimal of a 32-bit value read back as a double.
double jsonValue(double value, ladder::Precision precision);
// The json text of jsonValue(value, precision) as nlohmann-json writes it
// (2.342e-05, 50.0, 1000000.0), into out (at least 32 bytes); returns its end.
char* jsonNumberText(char* out, double value, ladder::Precision precision);
// A number printed by a fixed format, with the sign taken off when every
// digit it shows is 0 ("-0.0000" for -1e-9 becomes "0.0000"): no output
// shows a negative zero.
std::string withoutNegativeZero(std::string text);
// Always in exponent form (2.342e-05, 5e+01): what SPICE reads unambiguously.
std::string exponentText(double value, ladder::Precision precision);

} // namespace exports
