// Numbers for people in the response outputs: an engineering prefix
// (p n u m k M G) and a few significant digits, in the C locale.
#pragma once

#include <string>

namespace exports {

// 998.234 kHz, 1.5 MHz, 47 ns: significant digits, trailing zeros dropped,
// a space, the prefix and the unit. Never "nan" or "inf".
std::string engineeringText(double value, const char* unit, int significant = 6);
// An axis label: 1M, 200k, 10, 2.5G (no unit, no space).
std::string axisLabel(double value);
// Fixed decimals without a negative zero: -0.00001 at 4 decimals is 0.0000.
std::string fixedText(double value, int decimals);
// A tick step of 1, 2 or 5 times a power of ten for about six ticks over
// span, taking a span below smallestSpan as smallestSpan.
double tickStep(double span, double smallestSpan);

} // namespace exports
