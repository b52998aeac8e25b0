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
#include <regex>
#include <string>

#include "console/console.h"
#include "console/printer_device.h"
#include "console/run_time_error.h"
#include "dialogue/design_loop.h"
#include "dialogue/design_record.h"
#include "fuzz_support.h"

namespace {

// The label tables are read with indices from the answers: every printed
// title names a response and a filter type, and every listing entry starts
// with "L" or "C", never with an entry that was left empty.
void checkLabels(const std::string& text) {
    static const std::regex title("\x0e(Butterworth |Chebyshev )(Prototype |Low-pass |High-pass )Filter\r");
    for (size_t at = text.find('\x0e'); at != std::string::npos; at = text.find('\x0e', at + 1)) {
        std::smatch m;
        const std::string line = text.substr(at, text.find('\r', at) - at + 1);
        if (!std::regex_match(line, m, title)) fuzzing::fail("printed title with another label", line);
    }
    static const std::regex entry("(.)[ 0-9][0-9]=[ -][0-9]\\.[0-9]{4}E[+-][0-9]{2}");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it) {
        const std::string letter = (*it)[1];
        if (letter != "L" && letter != "C") fuzzing::fail("listing entry without its element letter", it->str());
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
