// The prototype block and the ladder variant blocks on the screen, and the
// element listing and blocks that the printed report reuses unchanged.
#include "report/screen_report.h"

#include "console/checked_math.h"
#include "console/output.h"
#include "ladder/variant_layout.h"
#include "report/report_blocks.h"

namespace {

// Anything but a singly terminated design is listed as doubly terminated.
bool isSingly(const DesignRecord& r) { return r.termination == Singly; }

} // namespace

void writePrototypeBlock(DesignRecord& r, Console& console, OutputChannel channel) {
    if (isSingly(r)) {
        writeText(console, channel, r.singlyRatioText);
        endLine(console, channel);
    } else {
        writePattern(console, channel, r.ratioPattern, {r.resistanceRatio});
        // The reciprocal is the alternative load for a source of 1 ohm.
        if (r.resistanceRatio > 1) {
            const float inverse = storeReal(checkedDivide(1, r.resistanceRatio));
            writePattern(console, channel, r.inverseRatioPattern, {inverse});
        }
        endLine(console, channel);
        writePattern(console, channel, r.lossPattern, {r.insertionLoss});
        endLine(console, channel);
    }
    writeText(console, channel, r.protoHeadingText);
    endLine(console, channel);
    for (int k = 1; k <= r.N && k <= kMaxOrder; ++k) {
        writePattern(console, channel, r.protoValuePattern, {r.protoValue[k]});
        if (k % 5 == 0) endLine(console, channel);
    }
    endLine(console, channel);
}

void writeVariantHeading(DesignRecord& r, Console& console, OutputChannel channel) {
    if (isSingly(r)) {
        writePattern(console, channel, r.singlyHeading[r.headingIndex], {numberText(r.RS)});
        return;
    }
    writeText(console, channel, "RS=");
    writeNumber(console, channel, r.RS);
    moveToColumn(console, channel, 21);
    writeText(console, channel, "RL=");
    writeNumber(console, channel, r.RL);
}

void showPrototypeReport(DesignRecord& r, Console& console) {
    writePrototypeBlock(r, console, OutputChannel::Screen);
}

void showVariantReport(DesignRecord& r, Console& console, int16_t variant) {
    endLine(console, OutputChannel::Screen); // a blank line after the preceding question
    writeVariantHeading(r, console, OutputChannel::Screen);
    endLine(console, OutputChannel::Screen);
    writeElementListing(r, console, OutputChannel::Screen, variant);
}

void writeElementListing(DesignRecord& r, Console& console, OutputChannel channel, int16_t variant) {
    // Three entries a line at columns 1, 21 and 41.
    r.listColumn = 1;
    for (int k = 1; k <= r.N && k <= kMaxOrder; ++k) {
        r.elementKind = elementKindAt(r, r.tableColumn, k);
        moveToColumn(console, channel, r.listColumn);
        writePattern(console, channel, r.elementPattern,
                     {r.elementLetter[r.elementKind], static_cast<int16_t>(k), r.ladderValue[variant][k]});
        r.listColumn = static_cast<int16_t>(r.listColumn + 20);
        if (r.listColumn > 41) {
            r.listColumn = 1;
            endLine(console, channel);
        }
    }
    if (r.listColumn > 1) endLine(console, channel);
}
