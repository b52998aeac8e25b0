// The engine's design: synthesis, scaling part by part, and the listing:
// a heading with the response and its figures, then both variants as every
// double-precision design lists them.
#include "design/engine_design.h"

#include "export/number_text.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "export/ladder_listing.h"
#include "ladder/frequency_transform.h"
#include "synthesis/ladder_synthesis.h"

using namespace ladder;

namespace {

// Five significant digits with an exponent, so 1000000 becomes 1.0000E+06.
std::string scientific(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4E", value);
    return exports::withoutNegativeZero(text);
}

// Up to six significant digits without trailing zeros: 0.5 stays 0.5.
std::string plain(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return exports::withoutNegativeZero(text);
}

// The response and its figures, free of frequencies (what a band design
// keeps), then those that are in Hz or seconds for a low- or high-pass.
std::string headingText(const EngineAnswers& a, const synthesis::Prototype& p) {
    // The branches test the response one by one and the last else words whatever remains as
    // elliptic, so a new response needs its own branch before it.
    std::string text;
    const std::string order = ", order " + std::to_string(a.request.order);
    if (a.request.response == synthesis::Response::Bessel) {
        text = "Bessel" + order + ", 3 dB edge\n";
    } else if (a.request.response == synthesis::Response::InverseChebyshev) {
        text = "Inverse Chebyshev" + order + std::string(a.request.order % 2 ? "" : " (the modified even form)") +
               ", 3 dB edge: at least " + plain(p.attenuationDb) + " dB from " + plain(p.stopEdge) +
               " times the edge\n";
    } else if (a.request.response == synthesis::Response::Legendre) {
        text = "Legendre" + order + ", 3 dB edge\n";
    } else if (a.request.response == synthesis::Response::Gaussian) {
        text = "Gaussian" + order + ", 3 dB edge\n";
    } else if (a.request.response == synthesis::Response::Butterworth) {
        text = "Butterworth" + order + ", 3 dB edge\n";
    } else if (a.request.response == synthesis::Response::Chebyshev) {
        text = "Chebyshev" + order + ", ripple " + plain(a.request.rippleDb) + " dB, " +
               (a.request.edge == synthesis::Edge::ThreeDbPeak ? "edge 3.01 dB below the peak"
                : a.request.edge == synthesis::Edge::ThreeDb   ? "3 dB edge"
                                                               : "ripple edge") +
               "\n";
    } else {
        text = "Elliptic, order " + std::to_string(a.request.order) + ", ripple " + plain(a.request.rippleDb) +
               " dB: at least " + plain(p.attenuationDb) + " dB from " + plain(p.stopEdge) + " times the edge\n";
    }
    if (!a.singly) {
        // The share of the available power that reaches the load through a lossless ladder at
        // perfect transmission. With rs 50 and rl 100, r is 2, mismatch is 8/9 and the loss prints
        // as 0.511525 dB. Swapping the two resistors gives the same figure. Equal resistors give
        // 1, and the test below then prints a plain 0.
        const double r = a.rl / a.rs, mismatch = 4 * r / ((1 + r) * (1 + r));
        text += "Insertion loss= " + plain(mismatch < 1 ? -10 * std::log10(mismatch) : 0.0) + " dB\n";
    }
    return text;
}

std::string frequencyText(const EngineAnswers& a, const DesignSummary& s, const synthesis::Prototype& p) {
    const bool high = a.filter == FilterKind::HighPass;
    std::string text = std::string(high ? "High-pass" : "Low-pass") + "  Fc=" + scientific(a.fc) + " Hz\n";
    // delayAtDc belongs to the prototype with its edge at 1 rad/s, so dividing by 2 pi fc turns it
    // into seconds. A high-pass gets no such line.
    if ((a.request.response == synthesis::Response::Bessel || a.request.response == synthesis::Response::Gaussian) &&
        !high)
        text += "Group delay at DC: " + scientific(p.delayAtDc / (2 * std::numbers::pi * a.fc)) + " s\n";
    // Set for the elliptic and inverse Chebyshev responses only; designWithEngine must fill the
    // summary before this text is made.
    if (s.stopHz)
        text += "Stop band " + std::string(high ? "below " : "from ") + scientific(*s.stopHz) + " Hz\n";
    return text;
}

std::string responseName(synthesis::Response r) {
    switch (r) {
    case synthesis::Response::Butterworth: return "butterworth";
    case synthesis::Response::Chebyshev: return "chebyshev";
    case synthesis::Response::Bessel: return "bessel";
    case synthesis::Response::Elliptic: return "elliptic";
    case synthesis::Response::Gaussian: return "gaussian";
    case synthesis::Response::Legendre: return "legendre";
    case synthesis::Response::InverseChebyshev: return "inverse-chebyshev";
    }
    return "";
}

} // namespace

// Synthesises the normalised prototype first, then fills the summary, scales both variants and
// writes the text last, since the text reads the summary and the variants. Errors thrown by the
// synthesis pass through to designFor, which turns them into a message and a status.
EngineDesign designWithEngine(const EngineAnswers& a) {
    synthesis::Terminations ends;
    ends.doubly = !a.singly;
    // A singly terminated design has one resistor and so no ratio; 1 stands in and the absent
    // resistor's value is not read.
    ends.loadRatio = a.singly ? 1 : a.rl / a.rs;
    ends.resistorAtSource = a.resistorAtSource;
    const synthesis::Prototype p = synthesis::synthesizePrototype(a.request, ends);

    EngineDesign result;
    // Kept relative to the edge: designFor maps it to hertz again with stopFrequency, which for a
    // band needs the centre and width.
    result.stopEdge = p.stopEdge;
    Design& d = result.design;
    d.precision = Precision::Double;
    DesignSummary& s = d.summary;
    s.filter = a.filter;
    s.order = a.request.order;
    const bool elliptic = a.request.response == synthesis::Response::Elliptic;
    const bool chebyshev = a.request.response == synthesis::Response::Chebyshev;
    s.response = responseName(a.request.response);
    s.rippleDb = elliptic || chebyshev ? a.request.rippleDb : 0;
    s.edge = elliptic ? "ripple" : "3db";
    if (chebyshev)
        s.edge = a.request.edge == synthesis::Edge::ThreeDbPeak ? "3db-peak"
                 : a.request.edge == synthesis::Edge::ThreeDb   ? "3db"
                                                                : "ripple";
    s.singly = a.singly;
    // Only resistors that exist enter the summary; the other one stays unset.
    if (!a.singly || a.resistorAtSource) s.rs = a.rs;
    if (!a.singly || !a.resistorAtSource) s.rl = a.rl;
    s.fc = a.fc;
    if (elliptic || a.request.response == synthesis::Response::InverseChebyshev) {
        s.attenuationDb = p.attenuationDb;
        // A high-pass mirrors the frequency axis: with fc at 1 MHz and a stop edge of 2, its stop
        // band starts at 500 kHz, where a low-pass has 2 MHz.
        s.stopHz = a.filter == FilterKind::HighPass ? a.fc / p.stopEdge : a.fc * p.stopEdge;
    } else {
        // An all-pole ladder has g-values: those of the first variant.
        ladder::Prototype g;
        // One value per arm describes the ladder only while each arm is a single element, which is
        // why the stop-band responses take the other branch.
        for (const Arm& arm : p.first.arms) g.g.push_back(arm.network.value);
        if (!a.singly) {
            // Folded to be at least 1 whichever end is larger: 50 and 100 ohms give 2 and its
            // inverse 0.5 in either order.
            const double r = a.rl / a.rs, ratio = r >= 1 ? r : 1 / r;
            g.resistanceRatio = ratio;
            g.inverseRatio = 1 / ratio;
            const double mismatch = 4 * r / ((1 + r) * (1 + r));
            g.insertionLossDb = mismatch < 1 ? -10 * std::log10(mismatch) : 0.0;
        }
        d.prototype = g;
    }

    FrequencyPlan plan;
    plan.filter = a.filter;
    plan.cutoffHz = a.fc;
    // The resistance that scales the normalised parts: the source's, or the load's when that is
    // the only resistor.
    const double ohms = a.singly && !a.resistorAtSource ? a.rl : a.rs;
    for (const Ladder* normalised : {&p.first, &p.second}) {
        // The unscaled ladder is kept with its resistance because designFor places a band design
        // from these, not from the variants scaled to fc.
        result.normalised.push_back(NormalisedLadder{*normalised, ohms});
        d.variants.push_back(transformNormalised(*normalised, plan, ohms));
    }

    // All numbers are complete here; only the texts and the variant ends stay empty.
    if (a.listing == Listing::LeftOut) return result;
    d.prototypeText = headingText(a, p) + "\n";
    d.listingText = headingText(a, p) + frequencyText(a, s, p) + "\n";
    for (size_t i = 0; i < d.variants.size(); ++i) {
        d.listingText += exports::variantListing(static_cast<int>(i + 1), d.variants[i]) + "\n";
        // The offset just past this variant's text, so it must be taken after the append.
        // designFor shifts every end when it puts a note in front of the listing.
        d.variantListingEnds.push_back(d.listingText.size());
    }
    return result;
}
