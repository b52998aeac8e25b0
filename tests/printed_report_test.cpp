// The printed report: the "Print results" offer, the exact printer bytes of
// each block, the one-time set-up and the closing form feed.
#include <gtest/gtest.h>

#include <string>

#include "report/component_scaling.h"
#include "report/printed_report.h"
#include "report/screen_report.h"
#include "report_fixture.h"

namespace {

using namespace std::string_literals;
using namespace report_test;

// Eight bytes in all. Whole-string comparisons below rely on this exact sequence, and on it being
// absent once printerReady is 1.
const std::string kSetup = "\x1b" "l" "\x0a" "\x1b" "N" "\x08" "\r\n";

// n must not be negative: the cast would turn it into a huge size and the string constructor would
// throw.
std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Fields start at columns 1, 21 and 41, so the padding depends on the text before it: "N= 3 " is 5
// characters plus 15 blanks, "Am= .5 dB" is 9 plus 11. A longer value needs fewer blanks.
const std::string kWorkedParameters = "N= 3 " + blanks(15) + "Am= .5 dB" + blanks(11) + "Ripple BW\r\n";

} // namespace

TEST(PrintedReport, PrototypeAndVariantBlocksOfTheWorkedDesign) {
    Fixture f;
    setUpWorkedDesign(f.r);
    f.offer("Y");
    // The literal is split after \x0e because a hex escape takes every hex digit that follows, and
    // the C of Chebyshev is one.
    EXPECT_EQ(f.printer.bytes(), kSetup +
                                     "\r\n\x0e" "Chebyshev Prototype Filter\r\n\r\n" +
                                     kWorkedParameters +
                                     "RS=1   RL= 2.0000 or 0.50000\r\n"
                                     "Insertion loss= 0.51 dB\r\n"
                                     "Prototype element values:\r\n"
                                     " 2.9431      0.6503      2.1903     \r\n"
                                     "\r\n\r\n");
    EXPECT_EQ(f.r.printerReady, 1);

    // Both variant blocks: the same heading line, no set-up bytes again.
    scaleDoubly(f.r);
    // The same 20-character fields as the parameter line: 6 + 14, then 7 + 13, which puts Fc at
    // column 41.
    const std::string heading = "RS= 50" + blanks(14) + "RL= 100" + blanks(13) + "Fc= 1000000 Hz\r\n";
    const std::string title = "\r\n\x0e" "Chebyshev Low-pass Filter\r\n\r\n";
    for (int variant = 1; variant <= 2; ++variant) {
        // Emptying the capture lets the comparison cover one block alone, so set-up bytes sent
        // again would make it fail.
        f.printer.clearBytes();
        setDoublyColumn(f.r, variant);
        f.offer("yes");
        // Variant 1 scales the prototype values in order by RS: L 1 = 2.9431 * 50 / (2 pi 1E6) =
        // 2.3420E-05. Variant 2 takes them from the other end and scales by RL: C 1 = 2.1903 / (2
        // pi 1E6 * 100) = 3.4860E-09.
        const std::string listing = variant == 1
                                        ? "L 1= 2.3420E-05     C 2= 2.0700E-09     L 3= 1.7430E-05\r\n"
                                        : "C 1= 3.4860E-09     L 2= 1.0350E-05     C 3= 4.6841E-09\r\n";
        EXPECT_EQ(f.printer.bytes(), title + kWorkedParameters + heading + listing + "\r\n\r\n")
            << "variant " << variant;
    }
}

TEST(PrintedReport, ParameterLineByResponse) {
    struct Case {
        int16_t responseKind;
        float ripple;
        int16_t order;
        const char* title;
        std::string parameters;
    };
    // A Butterworth line stops after N, whether the ripple is 0 or -1. With N= 10 the blanks drop
    // from 15 to 14, so Am stays at column 21.
    const Case cases[] = {
        {Butterworth, 0, 4, "Butterworth Prototype Filter", "N= 4 \r\n"},
        {Butterworth, -1, 12, "Butterworth Prototype Filter", "N= 12 \r\n"},
        {ChebyshevRippleBw, 0.1f, 5, "Chebyshev Prototype Filter",
         "N= 5 " + blanks(15) + "Am= .1 dB" + blanks(11) + "Ripple BW\r\n"},
        {Chebyshev3dBBw, 1.25f, 10, "Chebyshev Prototype Filter",
         "N= 10 " + blanks(14) + "Am= 1.25 dB" + blanks(9) + "3 dB BW\r\n"},
    };
    for (const Case& c : cases) {
        Fixture f;
        setUpWorkedDesign(f.r);
        f.r.printerReady = 1; // not the first block of the run
        f.r.responseKind = c.responseKind;
        f.r.Am = c.ripple;
        f.r.N = c.order;
        f.offer("");
        const std::string expectedStart = "\r\n\x0e"s + c.title + "\r\n\r\n" + c.parameters;
        // Only the start is compared: N and the response were changed without new prototype
        // values, so the rest of the block describes no real design.
        EXPECT_EQ(f.printer.bytes().substr(0, expectedStart.size()), expectedStart) << c.title << " N " << c.order;
    }
}

TEST(PrintedReport, SinglyVariantHeadingThenFcAtColumn41) {
    struct Case {
        int16_t side;
        int variant;
        std::string heading;
    };
    // Each heading is padded to 40 characters whichever end is open or shorted, for example 31 + 9
    // for "RL infinite" and 24 + 16 for "RL=0".
    const Case cases[] = {
        {Source, 1, "RS= 50              RL infinite" + blanks(9)},
        {Source, 2, "RS= 50              RL=0" + blanks(16)},
        {Load, 1, "RS infinite         RL= 50    " + blanks(10)},
        {Load, 2, "RS=0                RL= 50    " + blanks(10)},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.r.printerReady = 1;
        f.r.Type = HighPass;
        f.r.termination = Singly;
        f.r.Am = 0;
        f.r.responseKind = Butterworth;
        // These fields are set by hand and must agree: order 1, odd parity, and a single prototype
        // value at index 1, not 0.
        f.r.N = 1;
        f.r.orderParity = 1;
        f.r.protoValue[1] = 1;
        f.r.caseCode = c.side;
        // RS carries the one finite resistance for both sides; in the Load cases the heading
        // prints it as RL= 50.
        f.r.RS = 50;
        f.r.Fc = 1000;
        scaleSingly(f.r);
        setSinglyColumn(f.r, c.variant);
        f.offer("Print");
        // omega = 6283.186; L = 50 / omega = 7.9577E-03 H, C = 1 / (omega * 50) = 3.1831E-06 F;
        // next to an open end a shunt inductor, next to a short a series capacitor.
        const bool openEnd = c.variant == 1;
        const std::string entry = openEnd ? "L 1= 7.9577E-03" : "C 1= 3.1831E-06";
        EXPECT_EQ(f.printer.bytes(), "\r\n\x0e" "Butterworth High-pass Filter\r\n\r\n"
                                     "N= 1 \r\n" +
                                         c.heading + "Fc= 1000 Hz\r\n" + entry + "\r\n\r\n\r\n")
            << "side " << c.side << " variant " << c.variant;
    }
}

TEST(PrintedReport, OnlyACapitalNDeclines) {
    struct Case {
        const char* answer;
        bool prints;
    };
    // Leading blanks and enclosing quotes are dropped before the first letter is judged, so "  No"
    // and "\"Nope, no\"" decline. An empty answer prints.
    const Case cases[] = {
        {"N", false},    {"No", false}, {"NO", false}, {"  No", false}, {"\"Nope, no\"", false},
        {"n", true},     {"no", true},  {"Y", true},   {"yes", true},   {"", true},
        {" y", true},    {"\"\"", true}, {"0", true},
    };
    for (const Case& c : cases) {
        Fixture f;
        setUpWorkedDesign(f.r);
        f.offer(c.answer);
        EXPECT_EQ(f.printer.bytes().empty(), !c.prints) << "answer [" << c.answer << "]";
        // A declined offer must leave printerReady at 0, or the first block printed later would go
        // out without its set-up bytes.
        EXPECT_EQ(f.r.printerReady, c.prints ? 1 : 0) << "answer [" << c.answer << "]";
        if (c.prints) {
            EXPECT_EQ(f.printer.bytes().substr(0, kSetup.size()), kSetup) << "answer [" << c.answer << "]";
        }
    }
}

TEST(PrintedReport, OfferOnTheScreenFollowsAnEmptyLine) {
    Fixture f;
    setUpWorkedDesign(f.r);
    showPrototypeReport(f.r, f.console);
    f.offer("N");
    // The prototype report fills rows 1 to 4, so row 5 is the empty line and the question lands on
    // row 6.
    EXPECT_EQ(f.screen.row(5), "");
    EXPECT_EQ(f.screen.row(6), "Print results? N");
    EXPECT_EQ(f.screen.line(), 7);
    EXPECT_EQ(f.r.printAnswer, "N");
}

// Set-up bytes only before the first printed block of the run; a declined
// block does not stop later ones; the form feed only after printing.
TEST(PrintedReport, SetupOncePerRunAndFormFeedOnlyAfterPrinting) {
    Fixture f;
    setUpWorkedDesign(f.r);
    f.offer("N");
    sendClosingFormFeed(f.r, f.console);
    EXPECT_EQ(f.printer.bytes(), "") << "nothing at all for a run that printed nothing";

    f.offer("N");
    EXPECT_EQ(f.printer.bytes(), "");
    scaleDoubly(f.r);
    setDoublyColumn(f.r, 1);
    f.offer("y");
    // The 3 extra bytes are the start of the title line, which shows that the set-up comes
    // directly before the block.
    ASSERT_EQ(f.printer.bytes().substr(0, kSetup.size() + 3), kSetup + "\r\n\x0e");
    const size_t afterFirst = f.printer.bytes().size();

    // A later design of the same run: the block starts with the title line.
    setUpWorkedDesign(f.r);
    // Setting up the worked design again leaves printerReady alone. Only the title and parameter
    // line change here; the loss and element values remain those of the worked design.
    f.r.Am = 0;
    f.r.responseKind = Butterworth;
    f.offer("ok");
    EXPECT_EQ(f.printer.bytes().substr(afterFirst), "\r\n\x0e" "Butterworth Prototype Filter\r\n\r\n"
                                                    "N= 3 \r\n"
                                                    "RS=1   RL= 2.0000 or 0.50000\r\n"
                                                    "Insertion loss= 0.51 dB\r\n"
                                                    "Prototype element values:\r\n"
                                                    " 2.9431      0.6503      2.1903     \r\n"
                                                    "\r\n\r\n");
    // Searching from position 1 skips the set-up at position 0, so a match would be a second one.
    EXPECT_EQ(f.printer.bytes().find(kSetup, 1), std::string::npos);

    const size_t beforeEnd = f.printer.bytes().size();
    sendClosingFormFeed(f.r, f.console);
    EXPECT_EQ(f.printer.bytes().substr(beforeEnd), "\x0c\r\n");
}

TEST(PrintedReport, SetupBytesAlone) {
    Fixture f;
    sendPrinterSetup(f.r, f.console);
    EXPECT_EQ(f.printer.bytes(), kSetup);
    EXPECT_EQ(f.r.printerReady, 1);
    // The count reads 0 although eight bytes were sent.
    EXPECT_EQ(f.console.printerCount, 0);
}
