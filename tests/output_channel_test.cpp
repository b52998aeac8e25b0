// The output operations on the two channels: plain items and the fit rule,
// moving to a column, line ends, clearing, and the printer's byte stream
// (the added line feed, the column count, the line end at 80 columns).
#include <gtest/gtest.h>

#include <string>

#include "console/output.h"
#include "console/printer_device.h"
#include "console/virtual_screen.h"

namespace {

constexpr OutputChannel kScreen = OutputChannel::Screen;
constexpr OutputChannel kPrinter = OutputChannel::Printer;

struct Fixture {
    VirtualScreen screen;
    MemoryPrinter printer;
    Console console{screen, printer};
    const std::string& bytes() const { return printer.bytes(); }
};

} // namespace

TEST(OutputChannel, PlainItemsOnTheScreen) {
    Fixture f;
    writeText(f.console, kScreen, "RS=");
    writeNumber(f.console, kScreen, 50.0f);
    writeNumber(f.console, kScreen, int16_t{-12});
    writeNumber(f.console, kScreen, 0.125f);
    writeNumber(f.console, kScreen, 1E-07f);
    writeNumber(f.console, kScreen, 1E-08f);
    writeNumber(f.console, kScreen, 0.1f);
    writeText(f.console, kScreen, "|");
    EXPECT_EQ(f.screen.row(1), "RS= 50 -12  .125  .0000001  1E-08  .1 |");
    EXPECT_EQ(f.screen.column(), 40);
    EXPECT_TRUE(f.bytes().empty());
}

TEST(OutputChannel, FitRuleOnTheScreen) {
    // Column 75 leaves 6 columns: an item of 6 fits, one of 7 starts the next line.
    Fixture f;
    writeText(f.console, kScreen, std::string(74, '.'));
    writeText(f.console, kScreen, "abcdef");
    EXPECT_EQ(f.screen.line(), 2); // it filled the line, the cursor wrapped
    EXPECT_EQ(f.screen.column(), 1);

    Fixture g;
    writeText(g.console, kScreen, std::string(74, '.'));
    writeText(g.console, kScreen, "abcdefg");
    EXPECT_EQ(g.screen.row(1), std::string(74, '.'));
    EXPECT_EQ(g.screen.row(2), "abcdefg");

    // A number counts with its trailing blank: " 123 " is 5 long, 4 columns are left.
    Fixture h;
    writeText(h.console, kScreen, std::string(76, '.'));
    writeNumber(h.console, kScreen, 123.0f);
    EXPECT_EQ(h.screen.row(2), " 123");
    EXPECT_EQ(h.screen.column(), 6);

    // Longer than a line from column 1: no empty line, the text just wraps.
    Fixture w;
    writeText(w.console, kScreen, std::string(100, 'x'));
    EXPECT_EQ(w.screen.row(1), std::string(80, 'x'));
    EXPECT_EQ(w.screen.row(2), std::string(20, 'x'));

    // From another column it first ends the line, then wraps.
    Fixture v;
    writeText(v.console, kScreen, "ab");
    writeText(v.console, kScreen, std::string(100, 'x'));
    EXPECT_EQ(v.screen.row(1), "ab");
    EXPECT_EQ(v.screen.row(2), std::string(80, 'x'));
    EXPECT_EQ(v.screen.row(3), std::string(20, 'x'));

    // A pattern never ends a line of its own: it runs on and wraps.
    Fixture p;
    writeText(p.console, kScreen, std::string(76, '.'));
    writePattern(p.console, kScreen, "##.####", {1.5f});
    EXPECT_EQ(p.screen.row(1), std::string(76, '.') + " 1.5");
    EXPECT_EQ(p.screen.row(2), "000");
}

TEST(OutputChannel, MovingToAColumn) {
    const struct {
        OutputChannel channel;
        int from;   // current column before the move
        int n;
        int blanks; // blanks written after any line end
        bool newLine;
    } cases[] = {
        {kScreen, 8, 21, 13, false}, // after "RS=" and " 50 "
        {kScreen, 25, 21, 20, true}, // past the target: next line first
        {kScreen, 21, 21, 0, false},
        {kScreen, 5, 0, 0, true},    // below 1 means column 1
        {kScreen, 5, -3, 0, true},
        {kScreen, 1, 101, 20, false}, // ((101 - 1) mod 80) + 1 = 21
        {kScreen, 1, 80, 79, false},
        {kPrinter, 8, 21, 13, false},
        {kPrinter, 25, 21, 20, true},
        {kPrinter, 41, 41, 0, false},
        {kPrinter, 30, 161, 0, true}, // 161 is column 1
    };
    for (const auto& c : cases) {
        Fixture f;
        sendRaw(f.console, c.channel, std::string(static_cast<size_t>(c.from - 1), '.'));
        const std::string before = f.bytes();
        moveToColumn(f.console, c.channel, c.n);
        const int target = c.n < 1 ? 1 : (c.n - 1) % 80 + 1;
        EXPECT_EQ(currentColumn(f.console, c.channel), target) << c.from << " to " << c.n;
        if (c.channel == kScreen) {
            EXPECT_EQ(f.screen.line(), c.newLine ? 2 : 1) << c.from << " to " << c.n;
        } else {
            std::string expected = before + (c.newLine ? "\r\n" : "") + std::string(static_cast<size_t>(c.blanks), ' ');
            EXPECT_EQ(f.bytes(), expected) << c.from << " to " << c.n;
        }
    }
}

TEST(OutputChannel, PrinterByteStream) {
    Fixture f;
    writeText(f.console, kPrinter, "AB\rC"); // a 13 inside a text gets its 10 too
    endLine(f.console, kPrinter);           // exactly one 10 after the line end's 13
    sendRaw(f.console, kPrinter, "\x1b\x0e\x0c\x0a");
    EXPECT_EQ(currentColumn(f.console, kPrinter), 1); // control bytes do not count
    writeNumber(f.console, kPrinter, 50.0f);
    EXPECT_EQ(currentColumn(f.console, kPrinter), 5);
    sendRaw(f.console, kPrinter, "\b");
    EXPECT_EQ(currentColumn(f.console, kPrinter), 4);
    sendRaw(f.console, kPrinter, "\r\b\b");
    EXPECT_EQ(currentColumn(f.console, kPrinter), 1); // not below column 1
    writePattern(f.console, kPrinter, "L=##.##", {1.25f});
    EXPECT_EQ(f.bytes(), std::string("AB\r\nC\r\n\x1b\x0e\x0c\x0a 50 \b\r\n\b\bL= 1.25"));
    EXPECT_TRUE(f.screen.text().empty());
}

TEST(OutputChannel, PrinterEndsALineAt80Columns) {
    Fixture f;
    writeText(f.console, kPrinter, std::string(79, 'a'));
    EXPECT_EQ(f.bytes(), std::string(79, 'a'));
    writeText(f.console, kPrinter, "b"); // the 80th column: 13, 10 at once
    EXPECT_EQ(f.bytes(), std::string(79, 'a') + "b\r\n");
    EXPECT_EQ(currentColumn(f.console, kPrinter), 1);
    endLine(f.console, kPrinter); // and a line end after that is an empty line
    EXPECT_EQ(f.bytes(), std::string(79, 'a') + "b\r\n\r\n");

    // A long text runs on over several lines; backspaces count back.
    Fixture g;
    writeText(g.console, kPrinter, std::string(170, 'x'));
    EXPECT_EQ(g.bytes(), std::string(80, 'x') + "\r\n" + std::string(80, 'x') + "\r\n" + std::string(10, 'x'));
    Fixture h;
    sendRaw(h.console, kPrinter, std::string(79, 'x') + "\b" + "yz");
    EXPECT_EQ(h.bytes(), std::string(79, 'x') + "\byz\r\n");
}

TEST(OutputChannel, FitRuleOnThePrinter) {
    Fixture f;
    writeText(f.console, kPrinter, std::string(75, '.')); // column 76: 5 left
    writeNumber(f.console, kPrinter, 1234.0f);            // " 1234 " is 6
    EXPECT_EQ(f.bytes(), std::string(75, '.') + "\r\n 1234 ");
    Fixture g;
    writeText(g.console, kPrinter, std::string(75, '.'));
    writeText(g.console, kPrinter, "Hz!!!"); // 5 fits and fills the line
    EXPECT_EQ(g.bytes(), std::string(75, '.') + "Hz!!!\r\n");
}

TEST(OutputChannel, LineEndsAndClearingOnTheScreen) {
    Fixture f;
    writeText(f.console, kScreen, "one");
    endLine(f.console, kScreen);
    writeText(f.console, kScreen, "two");
    EXPECT_EQ(f.screen.text(), "one\ntwo\n");
    EXPECT_EQ(currentColumn(f.console, kScreen), 4);
    for (int i = 0; i < 30; ++i) endLine(f.console, kScreen);
    EXPECT_EQ(f.screen.line(), 24); // scrolled, stays on the last line
    clearScreen(f.console);
    EXPECT_EQ(f.screen.text(), "");
    EXPECT_EQ(f.screen.line(), 1);
    EXPECT_EQ(currentColumn(f.console, kScreen), 1);
    EXPECT_TRUE(f.bytes().empty());
}
