// Test helper: runs one design through the product's design pass (the
// steps in the loop's order) on a record filled as at start-up, with a
// virtual screen to catch the lines an unrealizable load resistance writes.
#pragma once

#include "console/console.h"
#include "console/printer_device.h"
#include "console/virtual_screen.h"
#include "record/design_record.h"
#include "design/design_pass.h"

#include <stdexcept>
#include <string>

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

// The answers as the product's design pass takes them.
inline DesignAnswers passAnswers(const Answers& a) {
    DesignAnswers answers;
    answers.type = a.type;
    answers.N = a.N;
    answers.Am = a.Am;
    answers.termination = a.termination;
    answers.RS = a.RS;
    answers.RL = a.RL;
    answers.bandwidth = a.bandwidth;
    answers.Fc = a.Fc;
    answers.side = a.side;
    answers.resistance = a.RS;
    return answers;
}

// The whole design through the product's pass; the answers must be ones the
// dialogue accepts.
inline void synthesizeAndScale(DesignRecord& r, Console& console, const Answers& a) {
    const std::string refusal = runDesignPass(r, console, passAnswers(a));
    if (!refusal.empty()) throw std::invalid_argument("refused answers: " + refusal);
}

// The prototype of one design, without the dialogue's refusals, so that the
// steps' own failures can be reached.
inline void synthesize(DesignRecord& r, Console& console, const Answers& a) {
    designPrototype(r, console, passAnswers(a), AnswerChecks::Skip);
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
