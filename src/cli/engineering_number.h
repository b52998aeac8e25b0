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

#include "design/typed_value.h"

// A real with an optional prefix and one of the units given (matched
// without regard to case, e.g. {"hz"}). Nothing for a malformed number, a
// unit not in the list, or a value beyond the 32-bit range.
std::optional<float> parseEngineeringReal(std::string_view text, std::initializer_list<std::string_view> units);
// An integer as the dialogue reads it (a fraction rounds half to even).
std::optional<int16_t> parseDialogueInteger(std::string_view text);

// Why a number was refused. OutOfRange: beyond the 32-bit real range, or a
// value that is not 0 but reads as 0 (1e-320); NotWhole: a fraction where
// a count or an order is wanted.
enum class NumberFault { None, Malformed, OutOfRange, NotWhole };
struct NumberReading {
    float value = 0;
    NumberFault fault = NumberFault::None;
};
// What parseEngineeringReal reads, with the reason when it reads nothing.
NumberReading readEngineeringReal(std::string_view text, std::initializer_list<std::string_view> units);
// A whole number in the same forms (3, 3E0, &H10, 2k); a fraction is NotWhole.
NumberReading readWholeNumber(std::string_view text, std::initializer_list<std::string_view> units = {});
// The message for a refused number: "malformed number for --fc: '1x'",
// "number out of range for --fc: '1e400'", "--order must be a whole number: '3.5'".
std::string numberRefusal(NumberFault fault, std::string_view option, std::string_view text);
