// A finished design as the writers see it: what was asked, the normalised
// prototype, whether the load had to be replaced, and the ladder variants.
// The command fills it once; every output format is a writer of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ladder/ladder.h"

namespace ladder {

// The band of a band-pass or band-stop design: its edges, its centre (the
// geometric mean of the edges) and its width, in Hz.
struct Band {
    double f1 = 0;
    double f2 = 0;
    double f0 = 0;
    double bw = 0;
};

// What the design was asked to be. Values keep the precision of the
// ladder they made (see Precision).
struct DesignSummary {
    FilterKind filter = FilterKind::LowPass;
    int order = 0;
    std::string response;        // "butterworth", "chebyshev", ...
    double rippleDb = 0;
    std::string edge = "ripple"; // "ripple" or "3db"
    bool singly = false;
    std::optional<double> rs;    // absent at an ideal end
    std::optional<double> rl;
    double fc = 0;               // Hz; the centre of a band
    std::optional<Band> band;    // band-pass and band-stop only
    // Elliptic: the least stop-band attenuation and the edge it starts at,
    // as the ladder has them (a band design: the edge on the side asked).
    std::optional<double> attenuationDb;
    std::optional<double> stopHz;
};

// The normalised prototype of the closed-form designs.
struct Prototype {
    std::vector<double> g;
    // Doubly terminated only: the resistance ratio and its reciprocal, and
    // the insertion loss of the mismatch.
    std::optional<double> resistanceRatio;
    std::optional<double> inverseRatio;
    std::optional<double> insertionLossDb;
};

// An even-order Chebyshev design between unequal resistors that cannot be
// built for the load asked for gets the nearest load that can.
struct LoadReplacement {
    double requestedRl = 0;
    double rl = 0;
};

// How far a coupled-resonator variant is from the ideal response of the
// filter asked for: the largest difference of their losses over the band
// (dB), and where its edges fall, (edge - asked edge) / width.
struct Approximation {
    double passBandDeviationDb = 0;
    double f1Error = 0;
    double f2Error = 0;
};

// Whether a design is made with its text listing: only the text format
// shows it, and rendering it costs more than the arithmetic of the design.
enum class Listing { Made, LeftOut };

struct Design {
    DesignSummary summary;
    Precision precision = Precision::Single;
    std::optional<Prototype> prototype;
    std::optional<LoadReplacement> loadReplaced;
    std::vector<Ladder> variants; // variant 1 first
    // A coupled-resonator band-pass: its form ("top-c", ...; empty for the
    // part-by-part transformation), each variant's normalised low-pass
    // ladder whose response it approximates, and how closely.
    std::string topology;
    bool refined = false; // the coupled ladders optimised on their response
    PartKind resonatorKind = PartKind::Inductor; // the resonator part held at one value
    std::vector<Ladder> idealLowPass;
    std::vector<Approximation> approximations;
    // The text format: the blocks exactly as the dialogue shows them (empty
    // for a design made with Listing::LeftOut).
    std::string listingText;
    // Where each variant's block ends in listingText, for writers that add
    // to it (empty: add at the end).
    std::vector<size_t> variantListingEnds;
    // The frequency-free part of that text: what the synthesis said and the
    // prototype block.
    std::string prototypeText;
};

} // namespace ladder
