// The start-up fill of the design record.
#include <gtest/gtest.h>

#include <bit>

#include "record/design_record.h"

// Checks the values fillDesignRecord gives a new record: constants to the bit, then tables, texts
// and zeroed fields.
TEST(DesignRecord, ConstantsHaveTheirExactBits) {
    DesignRecord r;
    fillDesignRecord(r);
    // One float step above the nearest value to pi, 0x40490FDB; a library constant would fail
    // here.
    EXPECT_EQ(std::bit_cast<uint32_t>(r.piValue), 0x40490FDCu);
    EXPECT_FLOAT_EQ(r.dbFactor, 4.3429446f);
    EXPECT_EQ(r.dbFactor, static_cast<float>(10.0L / 2.302585092994045684L));
}

TEST(DesignRecord, TablesAndTextsAreFilled) {
    DesignRecord r;
    fillDesignRecord(r);
    // Index 0 is an unused-looking zero entry that keeps columns numbered from 1 to 16.
    const int16_t doubly[17] = {0, 2, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 2, 2, 1};
    const int16_t singly[17] = {0, 1, 2, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1, 2, 1, 2};
    for (int c = 0; c <= 16; ++c) {
        EXPECT_EQ(r.firstElementTable[1][c], doubly[c]) << "column " << c;
        EXPECT_EQ(r.firstElementTable[2][c], singly[c]) << "column " << c;
        EXPECT_EQ(r.firstElementTable[0][c], 0);
    }
    EXPECT_EQ(r.responseLabel[2], "Chebyshev ");
    EXPECT_EQ(r.elementLetter[0], "");
    // Each escaped pair is one backslash; the listings show the resistance there, as in "RL= 75".
    EXPECT_EQ(r.singlyHeading[3], "RS infinite         RL=\\     \\");
    EXPECT_EQ(r.singlyHeading[0], "");
    EXPECT_EQ(r.Type, 0);
    EXPECT_EQ(r.printerReady, 0);
}
