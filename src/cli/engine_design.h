// A Bessel or elliptic low- or high-pass design made by the synthesis
// engine: the normalised ladders scaled to the resistances and frequency,
// and a text listing of its own (the dialogue has no such design).
#pragma once

#include <optional>

#include "ladder/design.h"
#include "synthesis/response_spec.h"

struct EngineAnswers {
    ladder::FilterKind filter = ladder::FilterKind::LowPass;
    synthesis::ResponseSpec spec; // the stop edge normalised to Fc
    bool singly = false;
    double rs = 50;               // doubly terminated, or the one resistor at the source
    double rl = 50;               // doubly terminated, or the one resistor at the load
    bool resistorAtSource = true; // singly terminated
    double fc = 1e6;              // Hz: the 3 dB point (Bessel) or the ripple edge (elliptic)
};

// The design; throws synthesis::SynthesisError when it cannot be realised.
ladder::Design designWithEngine(const EngineAnswers& answers);

// The physical frequency of a normalised one (low-pass: w Fc; high-pass: Fc / w).
double physicalFrequency(ladder::FilterKind filter, double fc, double normalised);
