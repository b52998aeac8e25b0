// A likely slip of the prefix on the command line: "30mhz" or "30mHZ" is
// milli by the letter, but nobody spells millihertz that way; the one who
// means it writes the unit's own spelling, "30mHz".
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// The refusal with its hint for a number whose prefix m stands before one
// of the units (hz, ohm) written all in lower case or all in capitals;
// nothing for any other text.
std::optional<std::string> prefixSlip(std::string_view text, std::initializer_list<std::string_view> units);
