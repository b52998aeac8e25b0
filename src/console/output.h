// Console output: the plain number form, field patterns, line ends, column
// moves and clearing, on the screen or the printer channel, or into a text
// block rendered ahead for one of them. Every character the program shows
// or prints goes through these operations.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/field_pattern.h"
#include "console/text_block.h"

// Plain number form without the trailing blank: a sign position, then the
// digits (at most 7 significant digits for a real).
std::string numberText(float value);
std::string numberText(int16_t value);

// A text in the plain form; ends the line first when it does not fit in the
// rest of a line that is not empty.
void writeText(Console& console, OutputChannel channel, std::string_view text);
// A number in the plain form and a trailing blank, under the same fit rule.
void writeNumber(Console& console, OutputChannel channel, float value);
void writeNumber(Console& console, OutputChannel channel, int16_t value);
// The items through the field pattern; never ends a line of its own.
void writePattern(Console& console, OutputChannel channel, std::string_view pattern,
                  std::initializer_list<PatternItem> items);
void writePattern(Console& console, OutputChannel channel, std::string_view pattern,
                  const std::vector<PatternItem>& items);
void endLine(Console& console, OutputChannel channel);
// Column ((n - 1) mod 80) + 1 of this line, or of the next one when the output is past it.
void moveToColumn(Console& console, OutputChannel channel, int n);
void clearScreen(Console& console);

// The same operations into a block, by the column rules of the block's channel.
void writeText(TextBlock& block, std::string_view text);
void writeNumber(TextBlock& block, float value);
void writeNumber(TextBlock& block, int16_t value);
void writePattern(TextBlock& block, std::string_view pattern, std::initializer_list<PatternItem> items);
void endLine(TextBlock& block);
void moveToColumn(TextBlock& block, int n);
// A block's characters and line ends, in bulk. The block must have been
// started at the channel's current column, and be plain or meant for it.
void sendBlock(Console& console, OutputChannel channel, const TextBlock& block);

// The current column (1-80) of a channel.
int currentColumn(const Console& console, OutputChannel channel);
// Sends bytes to a channel without the fit rule (the printer byte rules apply).
void sendRaw(Console& console, OutputChannel channel, std::string_view bytes);
