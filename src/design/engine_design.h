// A Bessel or elliptic low- or high-pass design made by the synthesis
// engine: the normalised ladders scaled to the resistances and frequency,
// and a text listing of its own (the dialogue has no such design). A band
// design transforms its normalised ladders.
#pragma once

#include <optional>
#include <vector>

#include "ladder/design.h"
#include "ladder/normalised_ladder.h"
#include "synthesis/response_request.h"

struct EngineAnswers {
    ladder::FilterKind filter = ladder::FilterKind::LowPass;
    synthesis::ResponseRequest request; // the stop edge normalised to Fc
    bool singly = false;
    double rs = 50;               // doubly terminated, or the one resistor at the source
    double rl = 50;               // doubly terminated, or the one resistor at the load
    bool resistorAtSource = true; // singly terminated
    double fc = 1e6;              // Hz: the 3 dB point (Bessel) or the ripple edge (elliptic)
    ladder::Listing listing = ladder::Listing::Made;
};

struct EngineDesign {
    // Its text: a heading of the response's figures (prototypeText, free of
    // frequencies), then both variants.
    ladder::Design design;
    std::vector<ladder::NormalisedLadder> normalised; // each variant at 1 rad/s and its level
    double stopEdge = 0; // elliptic: the normalised stop-band edge it has
};

// The design; throws synthesis::SynthesisError when it cannot be realised.
EngineDesign designWithEngine(const EngineAnswers& answers);
