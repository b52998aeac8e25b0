// Placeholder until this part is built.
#include "console/output.h"
#include <cstdlib>

std::string numberText(float) { std::abort(); }
std::string numberText(int16_t) { std::abort(); }
void writeText(Console&, OutputChannel, std::string_view) { std::abort(); }
void writeNumber(Console&, OutputChannel, float) { std::abort(); }
void writeNumber(Console&, OutputChannel, int16_t) { std::abort(); }
void writePattern(Console&, OutputChannel, std::string_view, const std::vector<PatternItem>&) { std::abort(); }
void endLine(Console&, OutputChannel) { std::abort(); }
void moveToColumn(Console&, OutputChannel, int) { std::abort(); }
void clearScreen(Console&) { std::abort(); }
int currentColumn(const Console&, OutputChannel) { std::abort(); }
void sendRaw(Console&, OutputChannel, std::string_view) { std::abort(); }
