// Run-time failures: the fatal report that ends a run, and the break key.
// Both are thrown to main, which reports, restores the terminal, flushes and
// closes the printer, and exits with status 0.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

#include "console/terminal.h"

// A fatal failure: its message and the spot in the source that raised it.
struct RunTimeError {
    std::string message;
    uint16_t fileCode = 0; // identifies the source file
    uint16_t lineCode = 0; // the source line
};

// The break key (Ctrl+C, Ctrl+Break) while a question waits.
struct BreakRequest {};

// SIGTERM, SIGHUP or another signal that ends the run: it ends at once, with
// the terminal restored.
struct TerminationRequest {
    int signalNumber = 0;
};

[[noreturn]] void raiseRunTimeError(const std::string& message,
                                    std::source_location where = std::source_location::current());
[[noreturn]] void breakRun();

// The report as it appears on the console, written to the terminal: the
// message line of a run-time error, and the "Hit any key" ending when the
// terminal waits for a key.
void reportRunTimeError(Terminal& screen, const RunTimeError& error);
void reportBreak(Terminal& screen);

// "in module LCLADDER at address 0000:0000" style place text of an error.
std::string errorPlace(const RunTimeError& error);

// The file number shown in the place of an error: a hash of the source
// file's base name, the same whatever directory it was compiled from.
uint16_t sourceFileCode(std::string_view fileName);
