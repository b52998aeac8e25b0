// The start-up fill of the design record.
#include "record/design_record.h"

#include <bit>
#include <cmath>
#include <cstdlib>

namespace {

// The two lines that hold the first element kinds of the variant listings,
// doubly terminated first.
constexpr const char* kFirstElementLines[2] = {
    " 2, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 2, 2, 1",
    " 1, 2, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1, 2, 1, 2",
};

// Reads the comma-separated values of one table line into a row.
void readTableLine(const char* text, std::array<int16_t, 17>& row) {
    const char* p = text;
    for (int column = 1; column <= 16; ++column) {
        char* end = nullptr;
        row[column] = static_cast<int16_t>(std::strtol(p, &end, 10));
        p = end;
        if (*p == ',') ++p;
    }
}

} // namespace

void fillDesignRecord(DesignRecord& r) {
    r.piValue = std::bit_cast<float>(0x40490FDCu);
    r.dbFactor = static_cast<float>(10.0L / std::log(10.0L));

    r.singlyRatioText = "RS=1   RL zero or infinite";
    r.ratioPattern = "RS=1   RL=##.####";
    r.inverseRatioPattern = " or #.#####";
    r.lossPattern = "Insertion loss=##.## dB";
    r.protoHeadingText = "Prototype element values:";
    r.protoValuePattern = "##.####     ";
    r.elementPattern = "!##=##.####^^^^";

    r.elementLetter[1] = "L";
    r.elementLetter[2] = "C";
    r.filterTypeLabel[0] = "Prototype ";
    r.filterTypeLabel[1] = "Low-pass ";
    r.filterTypeLabel[2] = "High-pass ";
    r.responseLabel[0] = "Butterworth ";
    r.responseLabel[1] = "Chebyshev ";
    r.responseLabel[2] = r.responseLabel[1];
    r.singlyHeading[1] = "RS=\\     \\          RL infinite";
    r.singlyHeading[2] = "RS=\\     \\          RL=0";
    r.singlyHeading[3] = "RS infinite         RL=\\     \\";
    r.singlyHeading[4] = "RS=0                RL=\\     \\";

    for (r.loopI = 1; r.loopI <= 2; ++r.loopI)
        readTableLine(kFirstElementLines[r.loopI - 1], r.firstElementTable[r.loopI]);
}
