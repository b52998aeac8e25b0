// Placeholder until this part is built.
#include "console/run_time_error.h"
#include <cstdlib>

void raiseRunTimeError(const std::string& m, std::source_location w) { throw RunTimeError{m, 0, static_cast<uint16_t>(w.line())}; }
void breakRun() { throw BreakRequest{}; }
void reportRunTimeError(Terminal&, const RunTimeError&) { std::abort(); }
void reportBreak(Terminal&) { std::abort(); }
std::string errorPlace(const RunTimeError&) { std::abort(); }
