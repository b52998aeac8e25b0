// The title from the design's summary, numbers in engineering form.
#include "export/design_title.h"

#include <cctype>
#include <cstdio>

#include "export/engineering_text.h"
#include "export/number_text.h"

namespace exports {

using namespace ladder;

namespace {

std::string qualityText(double q) {
    // Written as a negation so that NaN takes this way too, along with zero and negative values.
    if (!(q > 0)) return "lossless";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", q);
    return buffer;
}

} // namespace

const char* filterWords(FilterKind filter) {
    switch (filter) {
    case FilterKind::LowPass: return "low-pass";
    case FilterKind::HighPass: return "high-pass";
    case FilterKind::BandPass: return "band-pass";
    case FilterKind::BandStop: return "band-stop";
    }
    // Reached only by a value outside the enumeration; it keeps the function from ending without a
    // result.
    return "low-pass";
}

std::string designTitle(const Design& d) {
    const DesignSummary& s = d.summary;
    std::string response = s.response;
    // The cast matters because toupper is undefined for a negative char; an empty response has no
    // first letter to change.
    if (!response.empty()) response[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(response[0])));
    std::string title = response + " " + filterWords(s.filter) + " filter, N=" + std::to_string(s.order);
    if (s.response == "chebyshev")
        title += ", ripple " + shortestText(s.rippleDb, d.precision) + " dB" + (s.edge == "3db" ? " (3 dB edge)" : s.edge == "3db-peak" ? " (3 dB below the peak)" : "");
    title += std::string(", ") + (s.singly ? "singly" : "doubly") + " terminated, ";
    // A band design is named by its two edges and any other by its single frequency fc.
    title += s.band ? "f1=" + engineeringText(s.band->f1, "Hz") + ", f2=" + engineeringText(s.band->f2, "Hz")
                    : "Fc=" + engineeringText(s.fc, "Hz");
    if (s.rs) title += ", RS=" + shortestText(*s.rs, d.precision) + " ohm";
    // When the load was replaced, the title shows the replacing value and not the requested one. A
    // design without rl in its summary gets no RL at all.
    if (s.rl) title += ", RL=" + shortestText(d.loadReplaced ? d.loadReplaced->rl : *s.rl, d.precision) + " ohm";
    return title;
}

std::string lossesText(const analysis::PartLosses& losses) {
    return "inductor Q " + qualityText(losses.inductorQ) + ", capacitor Q " + qualityText(losses.capacitorQ);
}

} // namespace exports
