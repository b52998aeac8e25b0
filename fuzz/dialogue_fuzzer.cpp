// Fuzz target: the whole dialogue in-process. The input is the user's key
// presses: after a first byte 'L' the rest is text whose line feeds are
// Enter (readable seeds: one answer a line); otherwise each byte is one key,
// named keys included. Allowed ends: the loop returns (the dialogue or the
// end of the keys ended the run), a run-time error, the break key. Checked
// for every input: no sanitizer report, no std::array index out of range
// (built with _GLIBCXX_ASSERTIONS), no "nan" or "inf" written on the screen
// or the printer, the printer's byte rules, a finite record, set-up bytes
// once and the closing form feed, labels and element letters from the
// filled entries of their tables.
#include <cstddef>
#include <cstdint>
#include <cctype>
#include <string>

#include "console/console.h"
#include "console/printer_device.h"
#include "console/run_time_error.h"
#include "dialogue/design_loop.h"
#include "record/design_record.h"
#include "fuzz_support.h"

namespace {

// The label tables are read with indices from the answers: every printed
// title names a response and a filter type, and every listing entry starts
// with "L" or "C", never with an entry that was left empty.
void checkLabels(const std::string& text) {
    for (size_t at = text.find('\x0e'); at != std::string::npos; at = text.find('\x0e', at + 1)) {
        const std::string line = text.substr(at + 1, text.find('\r', at) - at - 1);
        bool known = false;
        for (const char* response : {"Butterworth ", "Chebyshev "})
            for (const char* type : {"Prototype ", "Low-pass ", "High-pass "})
                known = known || line == std::string(response) + type + "Filter";
        if (!known) fuzzing::fail("printed title with another label", line);
    }
    // An entry: letter, position in two characters, "=", sign, digit, point, four digits, "E".
    for (size_t at = text.find('='); at != std::string::npos; at = text.find('=', at + 1)) {
        if (at < 3 || at + 8 >= text.size() || text[at + 3] != '.' || text[at + 8] != 'E' ||
            !std::isdigit(static_cast<unsigned char>(text[at - 1])))
            continue;
        if (text[at - 3] != 'L' && text[at - 3] != 'C') fuzzing::fail("listing entry without its element letter", text.substr(at - 3, 15));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::LoggingScreen screen;
    MemoryPrinter printer;
    Console console{screen, printer};

    if (size > 0 && data[0] == 'L') {
        for (size_t i = 1; i < size; ++i)
            screen.pressKey(data[i] == '\n' ? 13 : fuzzing::harmlessCharacter(data[i]));
    } else {
        for (size_t i = 0; i < size; ++i) screen.pressKey(fuzzing::keyFromByte(data[i]));
    }

    DesignRecord record;
    fillDesignRecord(record);
    bool endedByDialogue = false;
    try {
        runDesignLoop(record, console);
        endedByDialogue = true;
    } catch (const RunTimeError& error) {
        if (error.message.empty()) fuzzing::fail("run-time error without a message");
    } catch (const BreakRequest&) {
    } catch (const EndOfInput&) {
        fuzzing::fail("the end of the keys escaped the design loop");
    }

    if (fuzzing::showsNonFinite(screen.log())) fuzzing::fail("screen shows nan or inf", screen.log());
    if (fuzzing::showsNonFinite(printer.bytes())) fuzzing::fail("printer got nan or inf", printer.bytes());
    fuzzing::checkPrinterStream(printer.bytes());
    fuzzing::checkRecordFinite(record);

    // The set-up bytes go out once, before the first printed block, and a
    // run that the dialogue ended after printing closes with the form feed.
    const std::string& bytes = printer.bytes();
    static const std::string kSetup = "\x1bl\n\x1bN\x08\r\n";
    if (!bytes.empty()) {
        if (bytes.compare(0, kSetup.size(), kSetup) != 0) fuzzing::fail("printer output without the set-up first", bytes);
        if (bytes.find(kSetup, 1) != std::string::npos) fuzzing::fail("printer set-up sent twice", bytes);
        if (record.printerReady != 1) fuzzing::fail("printed without printerReady");
        if (endedByDialogue && bytes.size() >= 3 && bytes.compare(bytes.size() - 3, 3, "\x0c\r\n") != 0)
            fuzzing::fail("run ended without the closing form feed", bytes);
    } else if (record.printerReady != 0) {
        fuzzing::fail("printerReady set but nothing printed");
    }
    checkLabels(bytes); // the printer only: on the screen, typed text could look like an entry
    return 0;
}
