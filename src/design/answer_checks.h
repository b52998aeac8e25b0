// The refusals of the dialogue: answers that read well but lie outside what
// the program can design with. Each check returns an empty text to accept the
// answer, or the one line that says what is allowed; the question then shows
// that line, "Redo from start" and asks again, with nothing stored.
#pragma once

#include <cstdint>
#include <string>

#include "console/prompted_input.h"
#include "record/design_record.h"

// "Type, N, Am(dB)". A Type of 0 or less ends the run whatever follows, so
// only a positive Type is looked at: Type 1 or 2, N 1 to 12, and an Am above
// 0 large enough to give a ripple factor other than 0.
std::string checkDesignAnswer(const DesignRecord& record, int16_t type, int16_t order, float ripple);
// Termination: -1 and 3 to 254 are refused. 0 restarts, and values below -1
// or above 254 stay the run-time error of the loop.
std::string checkTerminationAnswer(int16_t termination);
// "RS, RL": with RS not 0 (0 goes back to the design question), RL/RS must be
// above 0 in the stored ratio.
std::string checkResistorAnswer(float sourceResistance, float loadResistance);
// "Specify": 1 or 2, and 2 only when the 3 dB point lies beyond the ripple
// band (odd orders with more than about 3.0103 dB ripple do not have one).
std::string checkBandwidthAnswer(const DesignRecord& record, int16_t responseKind);
// Side: 1 or 2 (0 and below are commands of the loop).
std::string checkSideAnswer(int16_t side);
// "Fc(Hz), RS" or "Fc(Hz), RL": neither may be 0. The side names the resistor
// in the message.
std::string checkSinglyValues(int16_t side, float frequency, float resistance);

// The same checks in the form askQuestion takes, reading the typed values in
// field order. The record is read when the line is checked.
AnswerCheck designAnswerCheck(const DesignRecord& record);
AnswerCheck terminationAnswerCheck();
AnswerCheck resistorAnswerCheck();
AnswerCheck bandwidthAnswerCheck(const DesignRecord& record);
AnswerCheck sideAnswerCheck();
AnswerCheck singlyValuesCheck(const DesignRecord& record);
