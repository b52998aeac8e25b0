// The numbers of the response table written straight into a buffer: the
// bytes std::to_chars (and so printf's %.*f, %.*e and %.*g in the C locale)
// gives, without its general digit generation for the common case. Each
// rounds the value scaled by a power of ten in one operation and takes
// that rounding only where it cannot differ from the exact one (far from
// a halfway point); any other value goes through std::to_chars.
#pragma once

#include <cstddef>

namespace exports {

// The longest text any of these writes.
inline constexpr size_t kTableNumberMax = 400;

// printf's %.*f of value with a negative zero (and a negative value that
// rounds to zero) without its sign; returns the end of the text.
char* writeFixed(char* out, double value, int precision);
// printf's %.*e of value (a negative zero as zero).
char* writeScientific(char* out, double value, int precision);
// printf's %.*g of value.
char* writeGeneral(char* out, double value, int precision);

// The same right-aligned in a field of width columns (wider if the text
// is longer): spaces, then the text. out must have room for
// kTableNumberMax + 32 bytes (the spaces are stored 32 at a time).
inline constexpr size_t kTableFieldMax = kTableNumberMax + 32;
char* writeFixedField(char* out, double value, int precision, int width);
char* writeScientificField(char* out, double value, int precision, int width);

} // namespace exports
