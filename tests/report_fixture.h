// Test helper for the report tests: a record filled as at start-up, on a
// virtual screen and a memory printer; the worked design set up by hand; and
// the table columns that the design loop sets before each variant listing.
#pragma once

#include <string>
#include <vector>

#include "design_steps.h"
#include "record/design_record.h"
#include "report/printed_report.h"

namespace report_test {

// The record filled as at start-up, with its console, as the steps use it.
struct Fixture : steps::Bench {
    DesignRecord& r = record;

    std::vector<std::string> rows(int from, int to) const {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i) out.push_back(screen.row(i));
        return out;
    }

    // The offer for the block selected by caseCode and loopI, answered with `answer`.
    void offer(const std::string& answer) {
        screen.typeLine(answer);
        offerPrintedReport(r, console);
    }
};

// Chebyshev 0.5 dB, N = 3, RS = 50, RL = 100, low-pass, Fc = 1 MHz, with the
// prototype values as the tables give them to four decimals; the prototype
// block is the one selected for printing.
inline void setUpWorkedDesign(DesignRecord& r) {
    r.Type = LowPass;
    r.N = 3;
    r.Am = 0.5f;
    r.termination = Doubly;
    r.RS = 50;
    r.RL = 100;
    r.responseKind = ChebyshevRippleBw;
    r.resistanceRatio = 2;
    r.insertionLoss = 0.5115f;
    r.resistorOrder = 2;
    r.orderParity = 1;
    r.protoValue[1] = 2.9431f;
    r.protoValue[2] = 0.6503f;
    r.protoValue[3] = 2.1903f;
    r.Fc = 1e6f;
    r.caseCode = 0;
}

// The column of the first element kind of variant v, as the design loop computes it.
inline void setDoublyColumn(DesignRecord& r, int variant) {
    r.loopI = static_cast<int16_t>(variant);
    r.tableColumn = static_cast<int16_t>(8 * (r.Type - 1) + 4 * (r.resistorOrder - 1) + 2 * r.orderParity + variant);
}

// The heading and the column of variant v, with the side answer in caseCode.
inline void setSinglyColumn(DesignRecord& r, int variant) {
    r.loopI = static_cast<int16_t>(variant);
    r.headingIndex = static_cast<int16_t>(2 * (r.caseCode - 1) + variant);
    r.tableColumn = static_cast<int16_t>(8 * (r.Type - 1) + 4 * r.orderParity + r.headingIndex);
}

} // namespace report_test
