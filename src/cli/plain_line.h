// The common form of a batch line read without CLI11: words separated by
// blanks, each option once, its value in the next word. Reading a line with
// CLI11 costs several times what designing it does, so the batch tries this
// first and hands every other line (and every line with a fault, so that the
// messages stay CLI11's) to the full parser.
#pragma once

#include <string_view>

#include "cli/design_options.h"

// Fills options (which must hold the defaults) as CLI11 would from the line
// and returns true, or returns false when the line needs the full parser:
// quotes, '=', a backslash, a byte outside printable ASCII but the blanks,
// an option that is not one of a design's plain ones (standard values,
// --format, --output, --variant, help), an option given twice or two filter
// types, a missing value or one that starts with '-', a word that is no
// option, a value that is not one of the option's words, or a missing
// --order or --fc.
bool readPlainLine(std::string_view line, DesignOptions& options);
