// Test helper: runs the synthesis steps of one design in the order the
// design loop calls them, and the scaling after them, on a record filled as
// at start-up, with a virtual screen to catch the lines an unrealizable load
// resistance writes.
#pragma once

#include "console/console.h"
#include "console/printer_device.h"
#include "console/virtual_screen.h"
#include "dialogue/design_record.h"
#include "report/component_scaling.h"
#include "synthesis/doubly_terminated.h"
#include "synthesis/response_parameters.h"
#include "synthesis/singly_terminated.h"
#include "synthesis/three_db_conversion.h"

namespace steps {

struct Answers {
    int16_t N = 3;
    float Am = 0;              // 0 or less: Butterworth
    int16_t bandwidth = 1;     // the "Specify" answer of a Chebyshev design
    int16_t termination = Doubly;
    float RS = 50;
    float RL = 50;
    // What the scaling takes besides the prototype.
    int16_t type = LowPass;
    float Fc = 1e6f;
    int16_t side = Source; // singly terminated: where the one resistor (RS) is
};

// The prototype of one design: termination terms, sine terms, response,
// the doubly or singly terminated recurrence and the 3 dB conversion.
inline void synthesize(DesignRecord& r, Console& console, const Answers& a) {
    r.N = a.N;
    r.Am = a.Am;
    r.termination = a.termination;
    if (a.termination == Doubly) {
        r.RS = a.RS;
        r.RL = a.RL;
        computeTerminationTerms(r);
    }
    computeSineTerms(r);
    if (r.Am <= 0) {
        setButterworthResponse(r);
    } else {
        r.responseKind = a.bandwidth;
        computeChebyshevResponse(r);
    }
    if (r.termination == Singly) {
        synthesizeSingly(r);
    } else {
        synthesizeDoubly(r, console);
    }
    if (r.responseKind >= 2) convertToThreeDb(r);
}

// The prototype, then the scaling as the design loop runs it: the filter
// type is set before the steps, the cut-off frequency after them, and a
// singly terminated design takes its side and its one resistance with it.
inline void synthesizeAndScale(DesignRecord& r, Console& console, const Answers& a) {
    r.Type = a.type;
    synthesize(r, console, a);
    r.Fc = a.Fc;
    if (r.termination == Doubly) {
        scaleDoubly(r);
    } else {
        r.caseCode = a.side;
        r.RS = a.RS;
        scaleSingly(r);
    }
}

// A record filled as at start-up, with its console.
struct Bench {
    VirtualScreen screen;
    MemoryPrinter printer;
    Console console{screen, printer};
    DesignRecord record;

    Bench() { fillDesignRecord(record); }

    DesignRecord& run(const Answers& a) {
        synthesize(record, console, a);
        return record;
    }
    DesignRecord& runAndScale(const Answers& a) {
        synthesizeAndScale(record, console, a);
        return record;
    }
};

} // namespace steps
