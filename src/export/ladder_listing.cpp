// Arms are written as their combination reads: "L= ... + C= ..." for parts
// in series, "C= ... || L= ..." for parts in parallel, and a combination
// inside another in parentheses.
#include "export/ladder_listing.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "export/engineering_text.h"

namespace exports {

using namespace ladder;

namespace {

// Narrower spreads than this are ordinary; wider ones are worth a warning.
constexpr double kSpreadNote = 1000;

// The charset matters only in engineering form; the calculator form carries no unit, so the "L=",
// "C=" or "RS=" that callers put in front is what tells the quantity.
std::string valueText(double value, Unit unit, ListingValues values) {
    return values.engineering ? partValueText(value, unit, values.charset) : listedNumber(value);
}

// Recurses through the network, adding parentheses to combinations below the top level only. A
// capacitor in series with a parallel L and C reads "C= ... + (L= ... || C= ...)", while the same
// parallel pair as a whole arm has no parentheses.
std::string networkText(const Network& n, bool nested, ListingValues values) {
    if (n.isPart())
        return std::string(n.kind == PartKind::Inductor ? "L=" : "C=") +
               valueText(n.value, n.kind == PartKind::Inductor ? Unit::Henry : Unit::Farad, values);
    const char* joint = n.form == Network::Form::Series ? " + " : " || ";
    std::string text;
    for (size_t i = 0; i < n.parts.size(); ++i) {
        if (i > 0) text += joint;
        text += networkText(n.parts[i], true, values);
    }
    return nested ? "(" + text + ")" : text;
}

// The source flag only chooses between "RS=" and "RL="; the other kinds name their end in their
// own words.
std::string endText(const End& e, bool source, ListingValues values) {
    switch (e.kind) {
    case End::Kind::Resistance: return std::string(source ? "RS=" : "RL=") + valueText(e.resistance, Unit::Ohm, values);
    case End::Kind::IdealVoltage: return "ideal voltage source";
    case End::Kind::IdealCurrent: return "ideal current source";
    case End::Kind::Short: return "load shorted";
    case End::Kind::Open: return "load open";
    }
    return "";
}

// Without a band only the filter kind is written. The text ends in a newline and depends on
// nothing but its arguments, which lets engineeringListing rebuild it and search for it.
std::string bandHeading(const DesignSummary& s, ListingValues values) {
    std::string text = s.filter == FilterKind::BandStop ? "Band-stop" : "Band-pass";
    if (s.band && values.engineering) {
        const Band& b = *s.band;
        text += "  f1=" + engineeringText(b.f1, "Hz", 4) + "  f2=" + engineeringText(b.f2, "Hz", 4) +
                "  f0=" + engineeringText(b.f0, "Hz", 4) + "  bw=" + engineeringText(b.bw, "Hz", 4);
    } else if (s.band) {
        const Band& b = *s.band;
        text += "  f1=" + listedNumber(b.f1) + "  f2=" + listedNumber(b.f2) + "  f0=" + listedNumber(b.f0) +
                "  bw=" + listedNumber(b.bw) + " Hz";
    }
    return text + "\n";
}

// The spread of one kind of part: its largest value over its smallest.
void spreadLines(const Ladder& l, PartKind kind, std::string& out) {
    const ValueRange range = valueRange(l, kind);
    // A largest value of 0 writes no line for this kind, and the division below is not reached.
    if (range.largest == 0) return;
    const bool inductor = kind == PartKind::Inductor;
    const double spread = range.largest / range.smallest;
    // The ratio has no unit, so it keeps the calculator form in engineering listings too.
    out += std::string(inductor ? "L" : "C") + " largest/smallest=" + listedNumber(spread) + "\n";
    // A spread of exactly 1,000 gets no note.
    if (spread > kSpreadNote)
        out += std::string("  note: the largest ") + (inductor ? "inductance" : "capacitance") +
               " is more than 1,000 times the smallest; parts this far apart are hard to build and to tune\n";
}

} // namespace

std::string bandHeadingLine(const DesignSummary& s) { return bandHeading(s, {}); }

// The sign position is filled from the value and the digits from its magnitude, so columns line
// up: 2.342e-05 gives " 2.3420E-05" and -50 gives "-5.0000E+01". NaN and infinities are listed as
// " 0.0000E+00", and so is negative zero, since it is not less than 0.
std::string listedNumber(double value) {
    if (!std::isfinite(value)) value = 0;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 4);
    std::string digits(buffer, result.ptr);
    std::replace(digits.begin(), digits.end(), 'e', 'E');
    return (value < 0 ? "-" : " ") + digits;
}

std::string variantListing(int number, const Ladder& l, ListingValues values) {
    std::string out = "Variant " + std::to_string(number) + "  " + endText(l.source, true, values) + "  " +
                      endText(l.load, false, values) + "\n";
    for (size_t i = 0; i < l.arms.size(); ++i) {
        const Arm& arm = l.arms[i];
        std::string position = std::to_string(i + 1);
        // Pads the arm number to two characters (" 1", "10"). The test keeps the unsigned
        // subtraction from wrapping once a number has three digits.
        position.insert(0, position.size() < 2 ? 2 - position.size() : 0, ' ');
        const std::string placement = arm.placement == Placement::Series ? "series" : "shunt ";
        out += position + " " + placement + "  " + networkText(arm.network, false, values) + "\n";
    }
    spreadLines(l, PartKind::Inductor, out);
    spreadLines(l, PartKind::Capacitor, out);
    return out;
}

std::string ladderListing(const Design& d, ListingValues values) {
    std::string out = bandHeading(d.summary, values);
    for (size_t v = 0; v < d.variants.size(); ++v)
        out += "\n" + variantListing(static_cast<int>(v + 1), d.variants[v], values);
    return out;
}

// Rebuilds each block in calculator form, looks it up in the listing and puts the engineering form
// in its place; text around the blocks is kept. The ladders must be in listing order, because
// their index gives the variant number in the searched text.
std::string engineeringListing(const std::string& listing, const Design& d, const std::vector<Ladder>& listed,
                               Charset charset) {
    const ListingValues eng{true, charset};
    std::string out = listing;
    const auto replace = [&out](const std::string& from, const std::string& to) {
        // Only the first match is replaced, and a block that differs in a single character is left
        // as it was.
        if (const size_t at = out.find(from); at != std::string::npos) out.replace(at, from.size(), to);
    };
    if (d.summary.band) replace(bandHeading(d.summary, {}), bandHeading(d.summary, eng));
    for (size_t v = 0; v < listed.size(); ++v) {
        const int number = static_cast<int>(v + 1);
        replace(variantListing(number, listed[v]), variantListing(number, listed[v], eng));
    }
    return out;
}

} // namespace exports
