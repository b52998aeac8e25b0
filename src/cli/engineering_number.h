// Numbers on the command line: what the dialogue's answer reader takes (the
// same 32-bit result, bit for bit), plus an engineering prefix and a unit:
// 10M, 10MHz, 2.2k, 4.7kohm, 100n, 0.5dB. The prefixes are p n u (or the
// micro sign) m k M G, and meg (any case) for mega as SPICE writes it; "M"
// is mega, "m" milli; "K" is kilo too.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A real with an optional prefix and one of the units given (matched
// without regard to case, e.g. {"hz"}). Nothing for a malformed number, a
// unit not in the list, or a value beyond the 32-bit range.
std::optional<float> parseEngineeringReal(std::string_view text, std::initializer_list<std::string_view> units);
// A value read that way as the double of its shortest decimal (0.1 stays
// 0.1, not the 32-bit value's 0.100000001): one value for every use of an
// option that the design computes with in double.
double typedValue(float value);
// An integer as the dialogue reads it (a fraction rounds half to even).
std::optional<int16_t> parseDialogueInteger(std::string_view text);
