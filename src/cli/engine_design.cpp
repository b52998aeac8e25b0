// The engine's design: synthesis, scaling part by part, and the listing:
// a heading with the response and its figures, the ends, then every arm
// of both variants, resonators with their two parts.
#include "cli/engine_design.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "ladder/frequency_transform.h"
#include "synthesis/ladder_synthesis.h"

using namespace ladder;

namespace {

// Four decimals and a two-digit or longer exponent: 1e6 becomes 1.0000E+06. The longest finite
// double takes 12 characters, well inside the buffer.
std::string scientific(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4E", value);
    return text;
}

std::string plain(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// A zero-ohm end prints as "RS=0" whether it is an ideal voltage source or a short. An infinite
// one drops the equals sign and reads "RS infinite".
std::string endText(const char* label, const End& e) {
    std::string text = std::string(label) + "=";
    switch (e.kind) {
    case End::Kind::Resistance: return text + plain(e.resistance);
    case End::Kind::IdealVoltage:
    case End::Kind::Short: return text + "0";
    case End::Kind::IdealCurrent:
    case End::Kind::Open: return std::string(label) + " infinite";
    }
    return text;
}

std::string partText(const Network& n) {
    return std::string(n.kind == PartKind::Inductor ? "L=" : "C=") + scientific(n.value);
}

std::string variantText(int number, const Ladder& l) {
    std::string text = "Variant " + std::to_string(number) + ": " + endText("RS", l.source) + "   " +
                       endText("RL", l.load) + "\n";
    for (const Arm& arm : l.arms) {
        std::string line = "  " + arm.name;
        // The width of six includes the two-blank indent, so a name longer than four characters is
        // cut to keep the columns aligned.
        line.resize(6, ' ');
        line += arm.placement == Placement::Series ? "series  " : "shunt   ";
        if (arm.network.isPart()) {
            line += partText(arm.network);
        } else {
            // Both labels are 12 characters wide, so the part values that follow line up.
            line += arm.network.form == Network::Form::Series ? "series L-C  " : "parallel L-C";
            forEachPart(arm.network, [&](const Network& part, const std::vector<int>&) { line += "  " + partText(part); });
        }
        text += line + "\n";
    }
    return text + "\n";
}

// Any response other than Bessel takes the elliptic branch, which dereferences the summary's
// attenuation and stop frequency. Both must be set before the call.
std::string headingText(const EngineAnswers& a, const DesignSummary& s, const synthesis::Prototype& p) {
    const char* type = a.filter == FilterKind::HighPass ? "high-pass" : "low-pass";
    std::string text;
    if (a.spec.response == synthesis::Response::Bessel) {
        text = std::string("Bessel ") + type + ", order " + std::to_string(a.spec.order) + ": 3 dB at Fc=" +
               scientific(a.fc) + " Hz\n";
        // The prototype's delay is in units of 1/(2 pi Fc): a delay of 1 at Fc = 1 MHz prints
        // 1.5915E-07 s.
        if (a.filter == FilterKind::LowPass)
            text += "Group delay at DC: " + scientific(p.delayAtDc / (2 * std::numbers::pi * a.fc)) + " s\n";
    } else {
        text = std::string("Elliptic ") + type + ", order " + std::to_string(a.spec.order) + ": ripple " +
               plain(a.spec.rippleDb) + " dB to Fc=" + scientific(a.fc) + " Hz\n";
        text += "Stop band: at least " + plain(*s.attenuationDb) + " dB " +
                (a.filter == FilterKind::HighPass ? "below " : "from ") + scientific(*s.stopHz) + " Hz\n";
    }
    if (!a.singly) {
        // The share of the source's available power that reaches the load, the same for r and 1/r:
        // r = 2 gives 8/9, a loss of about 0.51 dB.
        const double r = a.rl / a.rs, mismatch = 4 * r / ((1 + r) * (1 + r));
        // Equal ends give exactly 1, where the formula would yield a negative zero and print "-0".
        // The test also stops rounding above 1 from showing a negative loss.
        text += "Insertion loss= " + plain(mismatch < 1 ? -10 * std::log10(mismatch) : 0.0) + " dB\n";
    }
    return text + "\n";
}

} // namespace

// High-pass mirrors the axis around Fc: with Fc = 1 MHz, a normalised 2 is 500 kHz, against 2 MHz
// for low-pass.
double physicalFrequency(FilterKind filter, double fc, double normalised) {
    return filter == FilterKind::HighPass ? fc / normalised : fc * normalised;
}

Design designWithEngine(const EngineAnswers& a) {
    synthesis::Terminations ends;
    ends.doubly = !a.singly;
    ends.loadRatio = a.singly ? 1 : a.rl / a.rs;
    ends.resistorAtSource = a.resistorAtSource;
    const synthesis::Prototype p = synthesis::synthesizePrototype(a.spec, ends);

    Design d;
    d.precision = Precision::Double;
    // A reference into the design, so what is set here is both returned and read by headingText.
    DesignSummary& s = d.summary;
    s.filter = a.filter;
    s.order = a.spec.order;
    const bool elliptic = a.spec.response == synthesis::Response::Elliptic;
    s.response = elliptic ? "elliptic" : "bessel";
    s.rippleDb = elliptic ? a.spec.rippleDb : 0;
    s.edge = elliptic ? "ripple" : "3db";
    s.singly = a.singly;
    // Doubly terminated sets both resistances; singly terminated sets just the one at the
    // resistor's end and leaves the other unset.
    if (!a.singly || a.resistorAtSource) s.rs = a.rs;
    if (!a.singly || !a.resistorAtSource) s.rl = a.rl;
    s.fc = a.fc;
    if (elliptic) {
        s.attenuationDb = p.attenuationDb;
        s.stopHz = physicalFrequency(a.filter, a.fc, p.stopEdge);
    } else {
        // An all-pole ladder has g-values: those of the first variant.
        ladder::Prototype g;
        // Each arm here is a single part, so its normalised value is the g-value; an elliptic
        // ladder's resonator arms have no such single number.
        for (const Arm& arm : p.first.arms) g.g.push_back(arm.network.value);
        if (!a.singly) {
            // The ratio is kept at 1 or above whichever end is larger: 50 ohms into 25 gives r =
            // 0.5, stored as 2 with inverse 0.5.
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
    // The impedance scale is the resistor that exists. With two, it is the source, because
    // loadRatio was formed relative to rs.
    const double ohms = a.singly && !a.resistorAtSource ? a.rl : a.rs;
    d.variants.push_back(transformNormalised(p.first, plan, ohms));
    d.variants.push_back(transformNormalised(p.second, plan, ohms));

    d.listingText = headingText(a, s, p);
    // Numbering follows the order of the pushes above: the prototype's first ladder is Variant 1.
    for (size_t i = 0; i < d.variants.size(); ++i) d.listingText += variantText(static_cast<int>(i + 1), d.variants[i]);
    return d;
}
