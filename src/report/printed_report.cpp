// The printed report: the "Print results" offer after each screen block, the
// printed block with its title and parameter lines, the printer set-up that
// goes out once per run, and the form feed at the end of a run that printed.
//
// Printer bytes sent here: 27 108 10 (left margin at column 10) and 27 78 8
// (skip 8 lines over the perforation) once; 14 (double width for the rest
// of the line) in each title line; 12 (form feed) at the end of the run.
// The printer channel follows every 13 with a 10 of its own.
#include "report/printed_report.h"

#include <string>

#include "console/output.h"
#include "console/prompted_input.h"
#include "report/report_blocks.h"
#include "report/screen_report.h"

namespace {

constexpr OutputChannel kPrinter = OutputChannel::Printer;

// An empty line, the title in double width, and another empty line.
void printTitleLine(DesignRecord& r, Console& console) {
    r.listColumn = r.caseCode == 0 ? 0 : r.Type; // the prototype block has its own label
    sendRaw(console, kPrinter, "\r\x0e");
    writeText(console, kPrinter, r.responseLabel[r.responseKind]);
    writeText(console, kPrinter, r.filterTypeLabel[r.listColumn]);
    writeText(console, kPrinter, "Filter");
    sendRaw(console, kPrinter, "\r");
    endLine(console, kPrinter);
}

// The order, and for a Chebyshev design the ripple and the kind of band edge.
void printParameterLine(DesignRecord& r, Console& console) {
    writeText(console, kPrinter, "N=");
    writeNumber(console, kPrinter, r.N);
    if (r.responseKind > 0) {
        moveToColumn(console, kPrinter, 21);
        writeText(console, kPrinter, "Am=");
        writeNumber(console, kPrinter, r.Am);
        writeText(console, kPrinter, "dB");
    }
    if (r.responseKind == ChebyshevRippleBw) {
        moveToColumn(console, kPrinter, 41);
        writeText(console, kPrinter, "Ripple BW");
    } else if (r.responseKind == Chebyshev3dBBw) {
        moveToColumn(console, kPrinter, 41);
        writeText(console, kPrinter, "3 dB BW");
    }
    endLine(console, kPrinter);
}

void printVariantBlock(DesignRecord& r, Console& console) {
    writeVariantHeading(r, console, kPrinter);
    moveToColumn(console, kPrinter, 41);
    writeText(console, kPrinter, "Fc=");
    writeNumber(console, kPrinter, r.Fc);
    writeText(console, kPrinter, "Hz");
    endLine(console, kPrinter);
    writeElementListing(r, console, kPrinter, r.loopI);
}

} // namespace

void offerPrintedReport(DesignRecord& r, Console& console) {
    endLine(console, OutputChannel::Screen); // a blank line after the block
    askQuestion(console, "Print results", {TextField(r.printAnswer)});
    // Only a capital N declines; "n", "yes" and an empty answer all print.
    if (!r.printAnswer.empty() && r.printAnswer[0] == 'N') return;
    // The block's bytes go to the device in one piece at its end, the same
    // bytes in the same order as piece by piece. A step that fails part way
    // still sends what came before it, and a failing device then reports
    // its own failure, as it would have on the first of those bytes.
    thread_local std::string staged;
    staged.clear();
    console.printerStage = &staged;
    try {
        if (r.printerReady != 1) sendPrinterSetup(r, console);
        printTitleLine(r, console);
        printParameterLine(r, console);
        if (r.caseCode == 0)
            writePrototypeBlock(r, console, kPrinter);
        else
            printVariantBlock(r, console);
        // Two empty lines after the block.
        sendRaw(console, kPrinter, "\r");
        endLine(console, kPrinter);
    } catch (...) {
        console.printerStage = nullptr;
        console.printer.putBytes(staged);
        throw;
    }
    console.printerStage = nullptr;
    console.printer.putBytes(staged);
    // The block is on the device before the dialogue goes on, so that a
    // printer failure is reported right after the answer that asked for it.
    console.printer.flush();
}

void sendPrinterSetup(DesignRecord& r, Console& console) {
    sendRaw(console, kPrinter, "\x1b\x6c\x0a");
    sendRaw(console, kPrinter, "\x1b\x4e\x08");
    endLine(console, kPrinter);
    r.printerReady = 1;
}

void sendClosingFormFeed(DesignRecord& r, Console& console) {
    if (r.printerReady != 1) return; // a run that printed nothing sends nothing
    sendRaw(console, kPrinter, "\x0c");
    endLine(console, kPrinter);
}
