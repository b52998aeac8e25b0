// One design without questions: the answers the dialogue would have taken,
// checked as the dialogue checks them and run through the design steps in
// the loop's order. The loop runs the same step groups between its
// questions; the design command, the tests and the benchmark run the whole
// pass.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "record/design_record.h"

struct DesignAnswers {
    int16_t type = LowPass;
    int16_t N = 3;
    float Am = 0;                // 0 or less: Butterworth
    int16_t termination = Doubly;
    float RS = 50;               // doubly terminated: the source resistance
    float RL = 50;               // doubly terminated: the load resistance
    int16_t bandwidth = ChebyshevRippleBw; // the "Specify" answer of a Chebyshev design
    float Fc = 1e6f;
    int16_t side = Source;       // singly terminated: where the one resistor is
    float resistance = 50;       // singly terminated: that resistor
};

// The prototype from the answers already stored: the doubly or singly
// terminated recurrence (which may replace RL and say so on the screen) and
// the 3 dB conversion of a Chebyshev design that asked for it.
void synthesizePrototype(DesignRecord& record, Console& console);
// Both ladder variants for the stored Fc (and, singly terminated, the side
// in caseCode and the resistance in RS).
void scaleVariants(DesignRecord& record);

// Whether the pass refuses what the dialogue refuses. Only the tests of the
// steps' own failures skip the checks, to reach the values they stop on.
enum class AnswerChecks { Refuse, Skip };

// The prototype for the answers (everything the dialogue does before it
// asks for Fc), then the two variants; each returns a refusal like the
// whole pass.
std::string designPrototype(DesignRecord& record, Console& console, const DesignAnswers& answers,
                            AnswerChecks checks = AnswerChecks::Refuse);
std::string designVariants(DesignRecord& record, const DesignAnswers& answers,
                           AnswerChecks checks = AnswerChecks::Refuse);

// The whole design. Returns the refusal the dialogue would give for the
// first answer it refuses (nothing is designed then), or an empty text with
// the prototype and both variants in the record. A run-time failure of a
// step is thrown as RunTimeError, as in the dialogue.
std::string runDesignPass(DesignRecord& record, Console& console, const DesignAnswers& answers,
                          AnswerChecks checks = AnswerChecks::Refuse);
