// The bulk output paths against the byte-by-byte ones they stand for: line
// mode's putText against putChar, the printer channel's runs against the
// byte rules one byte at a time, the printer file's putBytes against
// putByte, and a kept report block against one rendered for the printer
// alone, also when the screen's copy started past column 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "console/file_printer.h"
#include "console/line_mode_terminal.h"
#include "console/output.h"
#include "console/printer_device.h"
#include "console/virtual_screen.h"
#include "report/report_blocks.h"
#include "report/screen_report.h"
#include "report_fixture.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TempFile {
    std::string path;
    TempFile() {
        char name[] = "/tmp/lcladder-bulk-XXXXXX";
        close(mkstemp(name));
        path = name;
    }
    ~TempFile() { std::remove(path.c_str()); }
};

// Texts that cross what the bulk paths cut at: line ends at column 80,
// control characters and 127, bytes above 127, the 64 KiB output limit.
std::vector<std::string> awkwardTexts() {
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    return {"", "RS= 50 ", std::string(79, 'a'), std::string(80, 'b'), std::string(81, 'c'), std::string(250, 'd'),
            all, "tab\there\x7f\x1b[0m\r\x08x", std::string(70000, 'e') + "\x01" + std::string(100, 'f')};
}

// The printer's byte rules, one byte at a time, as the channel had them.
std::string printerRules(std::string_view bytes, int& count) {
    std::string out;
    for (unsigned char byte : bytes) {
        out += static_cast<char>(byte);
        if (byte == 13) {
            out += '\n';
            count = 0;
        } else if (byte >= 32) {
            if (++count == 80) {
                out += "\r\n";
                count = 0;
            }
        } else if (byte == 8 && count > 0) {
            --count;
        }
    }
    return out;
}

} // namespace

TEST(BulkOutput, LineModeTextIsItsCharactersOneByOne) {
    for (const std::string& start : {std::string(), std::string(37, 's')}) {
        for (const std::string& text : awkwardTexts()) {
            TempFile bulkFile, singleFile;
            const int input = open("/dev/null", O_RDONLY);
            const int bulkFd = open(bulkFile.path.c_str(), O_WRONLY | O_TRUNC);
            const int singleFd = open(singleFile.path.c_str(), O_WRONLY | O_TRUNC);
            {
                LineModeTerminal bulk(input, bulkFd), single(input, singleFd);
                for (unsigned char c : start) {
                    bulk.putChar(c);
                    single.putChar(c);
                }
                bulk.putText(text);
                for (unsigned char c : text) single.putChar(c);
                EXPECT_EQ(bulk.column(), single.column()) << text.size();
                EXPECT_EQ(bulk.line(), single.line()) << text.size();
                EXPECT_EQ(bulk.scrollCount(), single.scrollCount()) << text.size();
                // The line end that follows goes where it would have gone.
                bulk.endLine();
                single.endLine();
                bulk.putText("z");
                single.putChar('z');
            }
            close(input);
            close(bulkFd);
            close(singleFd);
            EXPECT_EQ(readAll(bulkFile.path), readAll(singleFile.path)) << "start " << start.size() << ", text " << text.size();
        }
    }
}

TEST(BulkOutput, PrinterChannelKeepsTheByteRules) {
    for (int startColumn : {1, 5, 79, 80}) {
        for (const std::string& text : awkwardTexts()) {
            VirtualScreen screen;
            MemoryPrinter printer;
            Console console{screen, printer};
            console.printerCount = startColumn - 1;
            int count = startColumn - 1;
            sendRaw(console, OutputChannel::Printer, text);
            EXPECT_EQ(printer.bytes(), printerRules(text, count)) << "column " << startColumn << ", text " << text.size();
            EXPECT_EQ(console.printerCount, count);
        }
    }
}

TEST(BulkOutput, PrinterFileTakesBytesAsOneByOne) {
    TempFile bulkFile, singleFile;
    std::string all;
    for (const std::string& text : awkwardTexts()) all += text;
    {
        FilePrinter bulk(bulkFile.path), single(singleFile.path);
        bulk.putBytes(all);
        for (unsigned char c : all) single.putByte(c);
        bulk.close();
        single.close();
    }
    EXPECT_EQ(readAll(bulkFile.path), readAll(singleFile.path));
    EXPECT_EQ(readAll(bulkFile.path).size(), all.size());
}

TEST(BulkOutput, AKeptBlockPrintsAsOneRenderedForThePrinter) {
    // The printer's copy of the prototype block and the listing, first
    // after the screen showed them (from column 1, and from column 4), then
    // with nothing shown before: the same bytes each time.
    auto printed = [](int screenColumn, bool showFirst) {
        report_test::Fixture f;
        report_test::setUpWorkedDesign(f.r);
        f.r.ladderValue[1] = {0, 2.342e-5f, 2.0699e-9f, 1.743e-5f};
        f.r.tableColumn = 2;
        if (showFirst) {
            for (int c = 1; c < screenColumn; ++c) writeText(f.console, OutputChannel::Screen, "x");
            writePrototypeBlock(f.r, f.console, OutputChannel::Screen);
            for (int c = 1; c < screenColumn; ++c) writeText(f.console, OutputChannel::Screen, "x");
            writeElementListing(f.r, f.console, OutputChannel::Screen, 1);
        } else {
            // Something else kept in between.
            f.r.N = 2;
            writePrototypeBlock(f.r, f.console, OutputChannel::Screen);
            writeElementListing(f.r, f.console, OutputChannel::Screen, 1);
            f.r.N = 3;
        }
        writePrototypeBlock(f.r, f.console, OutputChannel::Printer);
        writeElementListing(f.r, f.console, OutputChannel::Printer, 1);
        return std::make_pair(f.printer.bytes(), std::make_pair(f.r.listColumn, f.r.elementKind));
    };
    const auto alone = printed(1, false);
    EXPECT_EQ(printed(1, true), alone);
    EXPECT_EQ(printed(4, true), alone);
    EXPECT_NE(alone.first.find("RS=1   RL= 2.0000 or 0.50000\r\n"), std::string::npos) << alone.first;
    EXPECT_NE(alone.first.find("C 1= 2.3420E-05     L 2= 2.0699E-09     C 3= 1.7430E-05\r\n"), std::string::npos)
        << alone.first;
}
