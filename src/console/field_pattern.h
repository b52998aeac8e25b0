// Field patterns: a pattern text parsed into literal runs, text fields and
// numeric fields, and the rendering of items through it.
//
//   "#"          a digit position; consecutive ones form one numeric field
//   "."          the decimal point, inside a numeric field or right before a "#"
//   "^^^^"       after a numeric field's positions: exponent form
//   "!"          a text field of width 1
//   "\" ... "\"  a text field, the blanks between plus 2 wide
//   otherwise    literal text
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/number_form.h"

// One item written through a pattern: a text (owned, or a view of a text
// that outlives the writing), an integer or a real.
using PatternItem = std::variant<std::string, int16_t, float, std::string_view>;

// The most digit and point positions a numeric field may have.
inline constexpr int kMaxNumericPositions = 24;

struct NumericField {
    int before = 0;        // digit positions before the point (0 for ".##")
    bool point = false;    // the field has a decimal point
    int after = 0;         // digit positions after the point
    bool exponent = false; // "^^^^" follows
};

struct PatternElement {
    enum class Kind { Literal, Text, Numeric };
    Kind kind = Kind::Literal;
    std::string_view literal; // Literal: the characters, a view into the pattern
    int width = 0;            // Text: positions
    NumericField numeric;     // Numeric
};

// The elements in pattern order; consecutive literal characters form one
// element. Views into the pattern text, which must outlive the result.
// "Illegal function call" for a pattern without a field or with a numeric
// field of more than 24 digit and point positions.
std::vector<PatternElement> parseFieldPattern(std::string_view pattern);
// The parsed elements of a pattern text, each text parsed once per thread
// and kept (a few dozen texts at a time); views into a copy of the text
// that the cache owns. Errors as parseFieldPattern; a bad pattern is not kept.
const std::vector<PatternElement>& parsedFieldPattern(std::string_view pattern);

// A text left-aligned in the field: cut to its width or padded with blanks.
void renderTextField(std::string& out, int width, std::string_view text);
// A number rounded into the field, fixed or exponent form; a value that
// does not fit is written whole after a "%".
void renderNumericField(std::string& out, const NumericField& field, const DecimalDigits& value);

// The items in order through the parsed pattern, the pattern used again
// from its start when items remain after its last field. Returns false when
// an item's kind does not suit its field; out then holds everything that
// comes before that field.
bool renderPattern(std::string& out, const std::vector<PatternElement>& pattern,
                   std::span<const PatternItem> items);
