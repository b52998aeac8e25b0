// The screen report: the exact rows of the prototype block, the variant
// headings and the element listings, with records set up by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/component_scaling.h"
#include "report/screen_report.h"
#include "report_fixture.h"

using namespace report_test;
using Rows = std::vector<std::string>;

TEST(ScreenReport, PrototypeBlockOfTheWorkedDesign) {
    Fixture f;
    setUpWorkedDesign(f.r);
    showPrototypeReport(f.r, f.console);
    EXPECT_EQ(f.rows(1, 4), (Rows{"RS=1   RL= 2.0000 or 0.50000", "Insertion loss= 0.51 dB",
                                  "Prototype element values:", " 2.9431      0.6503      2.1903"}));
    // The values line is ended by the closing line end; nothing follows it.
    EXPECT_EQ(f.screen.line(), 5);
    EXPECT_EQ(f.screen.column(), 1);
}

TEST(ScreenReport, TerminationsAndLossLines) {
    struct Case {
        float ratio, loss;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {1, 0, "RS=1   RL= 1.0000", "Insertion loss= 0.00 dB"},             // equal resistors: no reciprocal
        {1.9841f, 0.5f, "RS=1   RL= 1.9841 or 0.50401", "Insertion loss= 0.50 dB"}, // a replaced RL
        {3, 1.2494f, "RS=1   RL= 3.0000 or 0.33333", "Insertion loss= 1.25 dB"},
        {100, 12.3456f, "RS=1   RL=%100.0000 or 0.01000", "Insertion loss=12.35 dB"}, // too wide for its field
    };
    for (const Case& c : cases) {
        Fixture f;
        setUpWorkedDesign(f.r);
        f.r.resistanceRatio = c.ratio;
        f.r.insertionLoss = c.loss;
        showPrototypeReport(f.r, f.console);
        EXPECT_EQ(f.screen.row(1), c.first);
        EXPECT_EQ(f.screen.row(2), c.second);
    }
}

TEST(ScreenReport, SinglyPrototypeBlockHasNoRatioOrLoss) {
    Fixture f;
    f.r.termination = Singly;
    f.r.N = 4;
    // Leftovers of an earlier doubly terminated design are not shown.
    f.r.resistanceRatio = 2;
    f.r.insertionLoss = 0.5115f;
    const float g[] = {0, 0.3827f, 1.0824f, 1.5772f, 1.5307f};
    for (int k = 1; k <= 4; ++k) f.r.protoValue[k] = g[k];
    showPrototypeReport(f.r, f.console);
    EXPECT_EQ(f.screen.text(), "RS=1   RL zero or infinite\n"
                               "Prototype element values:\n"
                               " 0.3827      1.0824      1.5772      1.5307\n");
    EXPECT_EQ(f.screen.line(), 4);
}

// Five values a line in 12-character cells; a full last line gets an empty line after it.
TEST(ScreenReport, PrototypeValuesFiveToALine) {
    struct Case {
        int order;
        Rows values;
        int cursorLine;
    };
    const std::vector<Case> cases = {
        {1, {" 1.0000"}, 5},
        {5, {" 1.0000      2.0000      3.0000      4.0000      5.0000", ""}, 6},
        {12,
         {" 1.0000      2.0000      3.0000      4.0000      5.0000",
          " 6.0000      7.0000      8.0000      9.0000     10.0000",
          "11.0000     12.0000"},
         7},
    };
    for (const Case& c : cases) {
        Fixture f;
        setUpWorkedDesign(f.r);
        f.r.N = static_cast<int16_t>(c.order);
        for (int k = 1; k <= c.order; ++k) f.r.protoValue[k] = static_cast<float>(k);
        showPrototypeReport(f.r, f.console);
        EXPECT_EQ(f.rows(4, 3 + static_cast<int>(c.values.size())), c.values) << "N = " << c.order;
        EXPECT_EQ(f.screen.line(), c.cursorLine) << "N = " << c.order;
    }

    // A value of 100 overflows its field by two characters and pushes the next cell along.
    Fixture f;
    setUpWorkedDesign(f.r);
    f.r.N = 2;
    f.r.protoValue[1] = 100;
    f.r.protoValue[2] = 0.00006f;
    showPrototypeReport(f.r, f.console);
    EXPECT_EQ(f.screen.row(4), "%100.0000      0.0001");
}

TEST(ScreenReport, VariantBlocksOfTheWorkedDesign) {
    Fixture f;
    setUpWorkedDesign(f.r);
    scaleDoubly(f.r);
    setDoublyColumn(f.r, 1);
    showVariantReport(f.r, f.console, 1);
    setDoublyColumn(f.r, 2);
    showVariantReport(f.r, f.console, 2);
    // Values by hand: omega = 6283186; L = g * 50 / omega, C = g / (omega * 50);
    // variant 2 reversed at 100 ohms.
    EXPECT_EQ(f.screen.text(), "\n"
                               "RS= 50              RL= 100\n"
                               "L 1= 2.3420E-05     C 2= 2.0700E-09     L 3= 1.7430E-05\n"
                               "\n"
                               "RS= 50              RL= 100\n"
                               "C 1= 3.4860E-09     L 2= 1.0350E-05     C 3= 4.6841E-09\n");
    EXPECT_EQ(f.screen.line(), 7);
    EXPECT_EQ(f.screen.column(), 1);
}

TEST(ScreenReport, SinglyHeadingsCarryTheResistorInASevenCharacterField) {
    struct Case {
        int16_t side;
        int variant;
        float resistance;
        const char* heading;
    };
    const Case cases[] = {
        {Source, 1, 50, "RS= 50              RL infinite"},
        {Source, 2, 50, "RS= 50              RL=0"},
        {Load, 1, 50, "RS infinite         RL= 50"},
        {Load, 2, 50, "RS=0                RL= 50"},
        {Source, 1, 1e6f, "RS= 100000          RL infinite"}, // " 1000000" cut to 7 characters
        {Load, 2, 1e7f, "RS=0                RL= 1E+07"},
        {Source, 2, 4.7f, "RS= 4.7             RL=0"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.r.Type = LowPass;
        f.r.termination = Singly;
        f.r.N = 2;
        f.r.orderParity = 0;
        f.r.caseCode = c.side;
        f.r.RS = c.resistance;
        f.r.RL = 999; // a leftover; the headings never show it
        setSinglyColumn(f.r, c.variant);
        showVariantReport(f.r, f.console, static_cast<int16_t>(c.variant));
        EXPECT_EQ(f.screen.row(1), "");
        EXPECT_EQ(f.screen.row(2), c.heading) << "side " << c.side << " variant " << c.variant;
    }
}

// Entries at columns 1, 21 and 41, numbered from the source end, letters
// alternating from the table's first kind; a part-filled last line is ended.
TEST(ScreenReport, ElementListingLayout) {
    struct Case {
        int order;
        int16_t type, resistorOrder;
        int variant;
        Rows listing;
    };
    const std::vector<Case> cases = {
        {1, LowPass, 2, 2, {"C 1= 1.0000E-06"}},               // column 8: C first
        {3, LowPass, 1, 2, {"L 1= 1.0000E-06     C 2= 2.0000E-06     L 3= 3.0000E-06"}}, // column 4
        {4, HighPass, 2, 1,
         {"C 1= 1.0000E-06     L 2= 2.0000E-06     C 3= 3.0000E-06", "L 4= 4.0000E-06"}}, // column 13
        {7, LowPass, 2, 1,
         {"L 1= 1.0000E-06     C 2= 2.0000E-06     L 3= 3.0000E-06",
          "C 4= 4.0000E-06     L 5= 5.0000E-06     C 6= 6.0000E-06", "L 7= 7.0000E-06"}}, // column 7
        {12, HighPass, 1, 2,
         {"L 1= 1.0000E-06     C 2= 2.0000E-06     L 3= 3.0000E-06",
          "C 4= 4.0000E-06     L 5= 5.0000E-06     C 6= 6.0000E-06",
          "L 7= 7.0000E-06     C 8= 8.0000E-06     L 9= 9.0000E-06",
          "C10= 1.0000E-05     L11= 1.1000E-05     C12= 1.2000E-05"}}, // column 10
    };
    for (const Case& c : cases) {
        Fixture f;
        f.r.Type = c.type;
        f.r.termination = Doubly;
        f.r.N = static_cast<int16_t>(c.order);
        f.r.resistorOrder = c.resistorOrder;
        f.r.orderParity = static_cast<int16_t>(c.order % 2);
        for (int k = 1; k <= c.order; ++k) f.r.ladderValue[c.variant][k] = static_cast<float>(k) * 1e-6f;
        setDoublyColumn(f.r, c.variant);
        writeElementListing(f.r, f.console, OutputChannel::Screen, static_cast<int16_t>(c.variant));
        const int lines = static_cast<int>(c.listing.size());
        EXPECT_EQ(f.rows(1, lines), c.listing) << "N = " << c.order;
        // A full last line is not followed by an extra line end.
        EXPECT_EQ(f.screen.line(), lines + 1) << "N = " << c.order;
        EXPECT_EQ(f.screen.column(), 1) << "N = " << c.order;
    }
}
