// The schematic format: each variant's ladder drawn in the terminal, with
// box-drawing characters under a UTF-8 locale and plain ASCII otherwise,
// every part labelled with its name and value. A drawing wider than 80
// columns breaks between arms and goes on in the rows below, the line's
// ends marked with the number of the break (»1 ... 1», ASCII >1 ... 1>).
#pragma once

#include <string>

#include "export/part_value_text.h"
#include "export/schematic_layout.h"
#include "ladder/design.h"

namespace exports {

std::string schematicText(const ladder::Design& design, Charset charset);
// One ladder's drawing, rows of at most `columns` columns.
std::string ladderDrawing(const SchematicLayout& layout, Charset charset, int columns = 80);

} // namespace exports
