// Run-time failures: raising them, the place text, and the two reports on
// the console with their "Hit any key" ending.
#include "console/run_time_error.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// The module name is always shown in 8 characters, padded with blanks.
constexpr const char* kModuleName = "LCLADDER";
// Long enough to read the report before a key typed ahead is taken.
constexpr auto kReportPause = std::chrono::milliseconds(300);

void writeChars(Terminal& screen, std::string_view text) {
    for (unsigned char c : text) screen.putChar(c);
}

// A carriage return and a line feed on the screen: column 1, then one line
// down. From column 1 that leaves the line empty, as on the old console.
void carriageReturnLineFeed(Terminal& screen) { screen.endLine(); }

void endRunAfterReport(Terminal& screen) {
    if (screen.waitsForKeyAfterReport()) {
        carriageReturnLineFeed(screen);
        writeChars(screen, "Hit any key to return to system");
        screen.flush();
        std::this_thread::sleep_for(kReportPause);
        screen.discardTypeahead();
        try {
            screen.readAnyKey();
        } catch (const EndOfInput&) {
            // No key can come any more: the run ends all the same.
        }
        carriageReturnLineFeed(screen);
    }
    screen.flush();
}

} // namespace

uint16_t sourceFileCode(std::string_view fileName) {
    size_t slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
    // FNV-1a, folded to 16 bits.
    uint32_t hash = 2166136261u;
    for (unsigned char c : fileName) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

void raiseRunTimeError(const std::string& message, std::source_location where) {
    throw RunTimeError{message, sourceFileCode(where.file_name()), static_cast<uint16_t>(where.line())};
}

void breakRun() { throw BreakRequest{}; }

std::string errorPlace(const RunTimeError& error) {
    char address[10];
    std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(error.fileCode),
                  static_cast<unsigned>(error.lineCode));
    char module[9];
    std::snprintf(module, sizeof module, "%-8.8s", kModuleName);
    return std::string("in module ") + module + " at address " + address;
}

void reportRunTimeError(Terminal& screen, const RunTimeError& error) {
    carriageReturnLineFeed(screen);
    writeChars(screen, error.message);
    writeChars(screen, " ");
    writeChars(screen, errorPlace(error));
    carriageReturnLineFeed(screen);
    endRunAfterReport(screen);
}

void reportBreak(Terminal& screen) {
    screen.discardTypeahead();
    writeChars(screen, "*Break*");
    endRunAfterReport(screen);
}
